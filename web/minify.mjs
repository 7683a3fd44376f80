// Minifies one of the page's scripts for the download, with Debian's terser
// (node-terser; NODE_PATH=/usr/share/nodejs finds it), or the page itself
// (IN.html): its comments and indentation left out, its style sheet
// minified with Debian's clean-css (node-clean-css):
//
//   node minify.mjs IN.js OUT.js
//   node minify.mjs IN.html OUT.html
//
// Local and top-level names are shortened and dead code dropped. Module and
// twinfallKey keep their names and stay even where the script itself does
// not use them: they are how the page's scripts (page.js, gamepad.js, the
// data package and the game's script) reach each other. OUT is written under a temporary name beside it
// and renamed into place.
import { closeSync, constants, fstatSync, openSync, readFileSync, renameSync, rmSync, writeFileSync } from 'node:fs';
import { createRequire } from 'node:module';
import { basename, dirname, join } from 'node:path';

const [source, target] = process.argv.slice(2);
if (!source || !target) {
  console.error('usage: node minify.mjs IN.js OUT.js');
  process.exit(2);
}
const require = createRequire(import.meta.url);
const { minify } = require('terser');

const fd = openSync(source, constants.O_RDONLY | constants.O_NONBLOCK);
if (!fstatSync(fd).isFile()) {
  console.error(`minify.mjs: ${source} is not a regular file`);
  process.exit(1);
}
const code = readFileSync(fd, 'utf8');
closeSync(fd);

// The page: no comments, no indentation, the style sheet minified. (The
// page holds no inline script and no <pre>, whose spaces would count.)
function minifyPage(html) {
  const CleanCSS = require('clean-css');
  return html
    .replace(/<!--[\s\S]*?-->/g, '')
    .replace(/<style>([\s\S]*?)<\/style>/g, (_, css) => {
      const out = new CleanCSS({ level: 2 }).minify(css);
      if (out.errors.length) throw new Error(`minify.mjs: ${source}: ${out.errors.join('; ')}`);
      return `<style>${out.styles}</style>`;
    })
    .split('\n')
    .map((line) => line.trim())
    .filter((line) => line !== '')
    .join('\n') + '\n';
}

const GLOBALS = ['Module', 'twinfallKey'];
const result = source.endsWith('.html')
  ? { code: minifyPage(code) }
  : await minify(code, {
    toplevel: true,
    compress: { passes: 2, top_retain: GLOBALS },
    mangle: { toplevel: true, reserved: GLOBALS },
    format: { comments: false },
  });
const temp = join(dirname(target), `.${basename(target)}.${process.pid}`);
try {
  writeFileSync(temp, result.code, { flag: 'wx' });
  renameSync(temp, target);
} catch (error) {
  rmSync(temp, { force: true });
  throw error;
}
