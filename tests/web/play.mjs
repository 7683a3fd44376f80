// What the page tests share: the desktop game's pictures for the same
// presses (tests/e2e's e2e_run plays them through the real desktop game, in
// a play folder with the page's settings), the comparison of a canvas with
// them at the desktop screen's 16-bit depth, and waiting for the page's
// game to rest.
//
//   TWINFALL_WEB_DIR     the browser build (build-web; the page is its page/)
//   TWINFALL_E2E_RUN     the desktop build's e2e_run
//   TWINFALL_SOURCE_DIR  the repository (data/, stage/)
//   TWINFALL_WEB_SHOTS   (optional) a folder for screenshots of the page
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { copyFileSync, mkdirSync, mkdtempSync, readFileSync, rmSync, symlinkSync, writeFileSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { dirname, join } from 'node:path';

import { sleep, until } from './browser.mjs';

export const WEB = process.env.TWINFALL_WEB_DIR;
export const PAGE = WEB && join(WEB, 'page');
export const E2E_RUN = process.env.TWINFALL_E2E_RUN;
export const SOURCE = process.env.TWINFALL_SOURCE_DIR;
export const WIDTH = 320, HEIGHT = 240;

for (const [name, value] of Object.entries({ TWINFALL_WEB_DIR: WEB, TWINFALL_E2E_RUN: E2E_RUN, TWINFALL_SOURCE_DIR: SOURCE }))
  assert.ok(value, `${name} is not set`);

// Temporary folders, removed by removeTemps() (after the tests).
const temps = [];
export function tempDir(name) {
  const dir = mkdtempSync(join(tmpdir(), `twinfall-web-${name}-`));
  temps.push(dir);
  return dir;
}
export function removeTemps() {
  for (const dir of temps.splice(0)) rmSync(dir, { recursive: true, force: true });
}

// RGB bytes of an image file, through ImageMagick.
export function rgbOf(file) {
  const r = spawnSync('convert', [file, '-depth', '8', 'rgb:-'], { maxBuffer: 1 << 24 });
  assert.equal(r.status, 0, `convert ${file}: ${r.stderr}`);
  assert.equal(r.stdout.length, WIDTH * HEIGHT * 3, `${file} is not ${WIDTH}x${HEIGHT}`);
  return r.stdout;
}

// Plays `script` through the desktop game in a play folder laid out as the
// page's: the game's files, the page's settings (web/twinfall.ini, the
// display on) and `save` as data/save.sav (default: a new player's). Returns
// each `frame` as RGB. `hud: false` leaves the settings out: today's picture.
// `keyHelpShown: true` plays as a visitor who has seen the key help (the
// page keeps the settings the game rewrote, key_help = off among them).
export function desktopFrames(script, { save = readFileSync(join(SOURCE, 'data/save.sav.default')), hud = true,
                                        keyHelpShown = false, settingsAdded = '', files = {} } = {}) {
  const dir = tempDir('desktop');
  const scriptFile = join(dir, 'script.txt');
  writeFileSync(scriptFile, script);
  const play = join(dir, 'play');
  mkdirSync(join(play, 'data'), { recursive: true });
  mkdirSync(join(play, 'stage'));
  for (const f of ['title.bmp', 'block1.bmp', 'stagetxt.bmp', 'cursor1.bmp', 'cursor2.bmp', 'hud.bmp', 'font.bmp'])
    symlinkSync(join(SOURCE, 'data', f), join(play, 'data', f));
  for (const f of ['classic.ini', 'classic.sol', 'expert.ini', 'expert.sol']) symlinkSync(join(SOURCE, 'stage', f), join(play, 'stage', f));
  if (hud) {
    const settings = readFileSync(join(SOURCE, 'web/twinfall.ini'), 'utf8');
    writeFileSync(join(play, 'twinfall.ini'),
                  (keyHelpShown ? settings.replace('key_help = on', 'key_help = off') : settings) + settingsAdded);
  }
  for (const [name, bytes] of Object.entries(files)) {
    mkdirSync(dirname(join(play, name)), { recursive: true });
    writeFileSync(join(play, name), bytes);
  }
  writeFileSync(join(play, 'data', 'save.sav'), Buffer.from(save));
  const run = spawnSync(E2E_RUN, ['--dir', play, scriptFile], { encoding: 'utf8' });
  const out = /frames and log in (\S+)/.exec(run.stdout);
  assert.ok(out, `e2e_run: ${run.stdout}${run.stderr}`);
  temps.push(out[1]);
  const frames = {};
  for (const m of script.matchAll(/^frame (\S+)$/gm)) frames[m[1]] = rgbOf(join(out[1], m[1]));
  return frames;
}

export function buttonScript(buttons) {
  return buttons.map((b) => `press ${b}\nrelease ${b}\nsettle\n`).join('');
}

// The display's rectangle on the screen, from the game's own layout header.
export const HUD = (() => {
  const layout = readFileSync(join(SOURCE, 'aids/hud_layout.h'), 'utf8');
  const value = (name) => Number(new RegExp(`\\b${name} = (\\d+)`).exec(layout)[1]);
  return { x: value('HUD_X'), y: value('HUD_Y'), w: value('HUD_W'), h: value('HUD_H') };
})();
export const inHud = (x, y) => x >= HUD.x && x < HUD.x + HUD.w && y >= HUD.y && y < HUD.y + HUD.h;

// The desktop's screen is 16 bits deep (RGB 565), so pixels are compared at
// that depth. Returns a description of the first differences, or ''.
// `where(x, y)`: only the pixels for which it holds.
export function differences(canvas, rgb, where = () => true) {
  let count = 0, first = '';
  for (let i = 0; i < WIDTH * HEIGHT; i++) {
    if (!where(i % WIDTH, Math.floor(i / WIDTH))) continue;
    const c = [canvas[i * 4] >> 3, canvas[i * 4 + 1] >> 2, canvas[i * 4 + 2] >> 3];
    const d = [rgb[i * 3] >> 3, rgb[i * 3 + 1] >> 2, rgb[i * 3 + 2] >> 3];
    if (c[0] !== d[0] || c[1] !== d[1] || c[2] !== d[2] || canvas[i * 4 + 3] !== 255) {
      if (!count) first = ` first at ${i % WIDTH},${Math.floor(i / WIDTH)}: page ${Array.from(canvas.subarray(i * 4, i * 4 + 4))} desktop ${Array.from(rgb.subarray(i * 3, i * 3 + 3))}`;
      count++;
    }
  }
  return count ? `${count} pixels differ;${first}` : '';
}
// An RGB picture as the canvas gives it (RGBA, opaque), to compare two
// desktop pictures with differences().
export const canvasPixelsOf = (rgb) => {
  const rgba = new Uint8Array(WIDTH * HEIGHT * 4).fill(255);
  for (let i = 0; i < WIDTH * HEIGHT; i++) rgba.set(rgb.subarray(i * 3, i * 3 + 3), i * 4);
  return rgba;
};
export const differing = (text) => Number(/^(\d+) pixels/.exec(text)?.[1] ?? 0);

export const traced = (page, what, value) =>
  page.evaluate((w, v) => window.twinfallTrace.filter((e) => e[0] === w && (v === undefined || e[1] === v)).length,
                what, value);

// Waits until the game rests: its first board is up and nothing has been
// traced (no delay, no flip) for half a second.
export async function settled(page) {
  await until(page, () => window.twinfallTrace.filter((e) => e[0] === 'flip').length >= 3);
  let last = -1;
  for (;;) {
    const n = await page.evaluate(() => window.twinfallTrace.length);
    if (n === last) return;
    last = n;
    await sleep(500);
  }
}

// A screenshot of the whole page, when TWINFALL_WEB_SHOTS names a folder.
export async function shot(page, name) {
  if (process.env.TWINFALL_WEB_SHOTS) await page.screenshot({ path: join(process.env.TWINFALL_WEB_SHOTS, name) });
}
