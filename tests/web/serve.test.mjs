// The page's folder and its server (web/serve.py, which scripts/web.sh
// --serve runs): the folder holds the page's files and nothing else; the
// server sends them compressed with gzip -9 and with the types a browser
// needs, binds 127.0.0.1 unless told --lan, and then names the address a
// phone opens. (Requests go to 127.0.0.1 only.)
//   TWINFALL_WEB_DIR  the browser build (build-web; the page is its page/)
import { test } from 'node:test';
import assert from 'node:assert/strict';
import { spawn } from 'node:child_process';
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import { gunzipSync, gzipSync } from 'node:zlib';

const PAGE = join(process.env.TWINFALL_WEB_DIR ?? '', 'page');
const SERVE = fileURLToPath(new URL('../../web/serve.py', import.meta.url));
const FILES = ['gamepad.js', 'icon-256.png', 'index.html', 'page.js', 'sw.js', 'twinfall-data.js', 'twinfall.data',
               'twinfall.js', 'twinfall.wasm', 'twinfall.webmanifest'];

// Starts serve.py; resolves once it has said where it serves, with what it
// printed, its port and a stop function.
function start(args) {
  return new Promise((resolve, reject) => {
    const server = spawn('python3', ['-u', SERVE, PAGE, '--port', '0', ...args], { stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '';
    const timer = setTimeout(() => { server.kill(); reject(new Error('serve.py said nothing: ' + out)); }, 15000);
    server.stdout.on('data', (chunk) => {
      out += chunk;
      const m = /on http:\/\/127\.0\.0\.1:(\d+)\//.exec(out);
      // (with --lan, the lines after it name the addresses)
      if (m && (!args.includes('--lan') || /\(over plain http/.test(out))) {
        clearTimeout(timer);
        resolve({ out, port: Number(m[1]), stop: () => server.kill() });
      }
    });
    server.on('exit', (code) => { clearTimeout(timer); reject(new Error(`serve.py ended (${code}): ${out}`)); });
  });
}

// The local address a TCP port listens on, from /proc/net/tcp: 0100007F is
// 127.0.0.1, 00000000 every address.
function listening(port) {
  const hex = port.toString(16).toUpperCase().padStart(4, '0');
  const line = readFileSync('/proc/net/tcp', 'utf8').split('\n')
    .map((l) => l.trim().split(/\s+/)).find((f) => f[1]?.endsWith(`:${hex}`) && f[3] === '0A');
  return line?.[1].split(':')[0];
}

test('the page\'s folder holds the page\'s files and nothing else', () => {
  assert.deepEqual(readdirSync(PAGE).sort(), FILES);
});

test('served on 127.0.0.1: gzip -9, the types a browser needs, nothing outside the page', async () => {
  const server = await start([]);
  try {
    assert.equal(listening(server.port), '0100007F');
    const url = `http://127.0.0.1:${server.port}/`;
    const types = { 'index.html': 'text/html', 'twinfall.wasm': 'application/wasm',
                    'twinfall.webmanifest': 'application/manifest+json', 'sw.js': 'text/javascript' };
    for (const name of ['index.html', 'twinfall.wasm', 'twinfall.data', 'twinfall.webmanifest', 'sw.js']) {
      // (node's fetch would undo the gzip itself: the bytes are read as sent)
      const response = await fetch(url + name, { headers: { 'Accept-Encoding': 'gzip' } });
      assert.equal(response.status, 200, name);
      assert.equal(response.headers.get('content-encoding'), 'gzip', name);
      if (types[name]) assert.ok(response.headers.get('content-type').startsWith(types[name]), name);
      const file = readFileSync(join(PAGE, name));
      const body = Buffer.from(await response.arrayBuffer());
      const sent = Number(response.headers.get('content-length'));
      // (python's zlib and node's differ by a few bytes at the same level)
      assert.ok(sent <= gzipSync(file, { level: 9 }).length + 32 && sent < file.length, `${name}: ${sent} bytes sent`);
      assert.ok(body.equals(file) || gunzipSync(body).equals(file), name);
    }
    const root = await fetch(url);
    assert.equal(root.status, 200);
    assert.ok((await root.text()).includes('<title>Twinfall</title>'));
    for (const absent of ['CMakeCache.txt', 'libtwinfall_game.a', '../CMakeCache.txt', 'twinfall.pam'])
      assert.equal((await fetch(url + absent)).status, 404, absent);
  } finally {
    server.stop();
  }
});

test('--lan binds every address and names the address a phone on the same network opens', async () => {
  const server = await start(['--lan']);
  try {
    assert.equal(listening(server.port), '00000000');
    assert.match(server.out, new RegExp(`on a phone on the same network: http://[0-9.]+:${server.port}/|no network address found`));
    assert.match(server.out, /installs it and keeps it for offline play only over https/);
    assert.equal((await fetch(`http://127.0.0.1:${server.port}/index.html`)).status, 200);
  } finally {
    server.stop();
  }
});
