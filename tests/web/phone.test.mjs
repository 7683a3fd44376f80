// The page on a phone, with a mouse, offline, and its weight, in Debian's
// chromium, headless: taps, swipes and clicks play the game (pointer play,
// platform/pointer.h) and give the desktop game's pictures; the picture
// fills the phone's width or height, sharp; the page installs and plays
// offline; everything it loads is weighed from the browser's own network
// log. The environment is play.mjs's.
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { cpSync, readFileSync, readdirSync, writeFileSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

import { canvasPixels, launch, openGame, serve, sleep, until } from './browser.mjs';
import {
  PAGE, SOURCE, buttonScript, canvasPixelsOf, desktopFrames, differences, removeTemps, settled, shot, tempDir,
} from './play.mjs';

const PORTRAIT = { width: 390, height: 844, viewport: { deviceScaleFactor: 3, isMobile: true, hasTouch: true } };
const LANDSCAPE = { width: 844, height: 390,
                    viewport: { deviceScaleFactor: 3, isMobile: true, hasTouch: true, isLandscape: true } };
const DESKTOP = { width: 1280, height: 800 };

// The pushes of a stage's solution (stage/classic.sol: the buttons after a
// restart, the cursor on column 4, row 4): for each, the cell of the block
// grabbed and the way it goes (-1 left, +1 right).
function solutionPushes(stage) {
  const line = readFileSync(join(SOURCE, 'stage/classic.sol'), 'utf8').split('\n')
    .find((l) => l.startsWith(`${stage} `));
  const buttons = line.split(' ')[2];
  const pushes = [];
  let col = 4, row = 4, holding = false;
  for (const b of buttons) {
    if (b === 'G') {
      holding = true;
    } else if (holding && (b === 'L' || b === 'R')) {
      const dir = b === 'L' ? -1 : 1;
      pushes.push({ col, row, dir });
      col += dir;
      holding = false;
    } else {
      col += b === 'L' ? -1 : b === 'R' ? 1 : 0;
      row += b === 'U' ? -1 : b === 'D' ? 1 : 0;
    }
  }
  return { buttons: [...buttons].map((b) => ({ U: 'UP', D: 'DOWN', L: 'LEFT', R: 'RIGHT', G: 'GRAB' })[b]), pushes };
}

// Stage 0 from the start cursor (column 4, row 3), as keys: down, left,
// grab, push right. Its pushes as cells: the block at column 3, row 4, right.
const STAGE_0_BUTTONS = ['DOWN', 'LEFT', 'GRAB', 'RIGHT'];
const STAGE_0_PUSHES = [{ col: 3, row: 4, dir: 1 }];

let server, browser;

before(async () => {
  server = await serve(PAGE);
  browser = await launch();
});

after(async () => {
  await browser?.close();
  server?.close();
  removeTemps();
});

async function visit(device, url = server.url) {
  const page = await openGame(await browser.createBrowserContext(), url, { trace: true, ...device });
  await settled(page);
  return page;
}

// Where pixel (x, y) of the picture is on the page, in CSS pixels.
async function onPage(page, x, y) {
  const r = await page.evaluate(() => {
    const b = document.getElementById('canvas').getBoundingClientRect();
    return { left: b.left, top: b.top, width: b.width, height: b.height };
  });
  return { x: r.left + (x + 0.5) * r.width / 320, y: r.top + (y + 0.5) * r.height / 240 };
}
const centre = (cell) => cell * 32 + 16;

async function tapCell(page, col, row) {
  const p = await onPage(page, centre(col), centre(row));
  await page.touchscreen.tap(p.x, p.y);
  await settled(page);
}

// A finger on the cell, moved most of a cell sideways, lifted.
async function swipe(page, col, row, dir) {
  const from = await onPage(page, centre(col), centre(row));
  const to = await onPage(page, centre(col) + dir * 20, centre(row) + 3);
  await page.touchscreen.touchStart(from.x, from.y);
  for (let i = 1; i <= 4; i++)
    await page.touchscreen.touchMove(from.x + (to.x - from.x) * i / 4, from.y + (to.y - from.y) * i / 4);
  await page.touchscreen.touchEnd();
  await settled(page);
}

// Two fingers landing together, lifted together.
async function twoFingerTap(page) {
  const a = await onPage(page, 60, 100), b = await onPage(page, 200, 150);
  const cdp = await page.createCDPSession();
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart',
                                               touchPoints: [{ x: a.x, y: a.y, id: 1 }, { x: b.x, y: b.y, id: 2 }] });
  await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
  await cdp.detach();
  await settled(page);
}

async function button(page, key) {
  await page.tap(`#buttons [data-key="${key}"]`);
  await settled(page);
}

// Each push: a tap on the block (the cursor walks there and grabs it), then
// a swipe, or, every other push, a tap on the free cell beside it.
async function playPushes(page, pushes) {
  for (const [i, p] of pushes.entries()) {
    await tapCell(page, p.col, p.row);
    if (i % 2 === 0) await swipe(page, p.col, p.row, p.dir);
    else await tapCell(page, p.col + p.dir, p.row);
  }
}

const title = (page) => page.evaluate(() => document.title);
// A canvas's RGBA pixels as RGB, to compare two canvases with differences().
const rgbOfCanvas = (rgba) => Buffer.from(rgba.filter((_, i) => i % 4 !== 3));

// The picture at (at least) twice its size in device pixels, and sharp: in
// a screenshot of the canvas every colour is one of the picture's own (a
// blurred scaling mixes neighbours into colours the picture does not have).
async function checkSharp(page) {
  const r = await page.evaluate(() => {
    const b = document.getElementById('canvas').getBoundingClientRect();
    return { x: b.left, y: b.top, width: b.width, height: b.height, ratio: devicePixelRatio };
  });
  assert.ok(r.width * r.ratio >= 2 * 320, `the picture is ${(r.width * r.ratio / 320).toFixed(2)}x its size`);
  const own = new Set();
  const pixels = await canvasPixels(page);
  for (let i = 0; i < pixels.length; i += 4) own.add((pixels[i] << 16) | (pixels[i + 1] << 8) | pixels[i + 2]);
  const png = await page.screenshot({ clip: { x: r.x + 1, y: r.y + 1, width: r.width - 2, height: r.height - 2 } });
  const ppm = spawnSync('convert', ['png:-', '-depth', '8', 'ppm:-'], { input: png, maxBuffer: 1 << 26 }).stdout;
  const header = /^P6\s+(\d+)\s+(\d+)\s+255\s/.exec(ppm.subarray(0, 40).toString('latin1'));
  assert.ok(header, 'the screenshot reads');
  const body = ppm.subarray(header[0].length);
  let foreign = 0;
  for (let i = 0; i < body.length; i += 3)
    if (!own.has((body[i] << 16) | (body[i + 1] << 8) | body[i + 2])) foreign++;
  assert.equal(foreign, 0, `${foreign} of ${body.length / 3} screen pixels have colours the picture does not have`);
}

async function checkNoScroll(page) {
  const s = await page.evaluate(() => ({
    x: window.scrollX, y: window.scrollY, width: document.documentElement.scrollWidth,
    height: document.documentElement.scrollHeight, innerWidth, innerHeight,
  }));
  assert.equal(s.x, 0, 'scrolled sideways');
  assert.equal(s.y, 0, 'scrolled');
  assert.ok(s.width <= s.innerWidth && s.height <= s.innerHeight, `the page is larger than the screen: ${JSON.stringify(s)}`);
}

const visible = (page, id) => page.$eval(`#${id}`, (e) => !e.hidden && e.offsetHeight > 0);

test('phone, portrait: taps and swipes win stages 1 and 2; the picture fills the width, sharp; nothing scrolls',
     async () => {
  const one = solutionPushes(1);
  const desktop = desktopFrames('frame first.bmp\n' + buttonScript(STAGE_0_BUTTONS) + 'frame won1.bmp\n' +
                                buttonScript(one.buttons) + 'frame won2.bmp\nquit\n');
  const page = await visit(PORTRAIT);
  assert.equal(differences(await canvasPixels(page), desktop['first.bmp']), '', 'the first board');
  const width = await page.evaluate(() => document.getElementById('canvas').getBoundingClientRect().width);
  assert.ok(Math.abs(width - 390) < 1, `the picture is ${width} of the phone's 390 CSS pixels wide`);
  await checkSharp(page);
  assert.equal(await visible(page, 'touch'), true, 'the touch help');
  assert.equal(await visible(page, 'keys'), false, 'no key legend without a keyboard');
  await shot(page, 'phone-portrait.png');

  await playPushes(page, STAGE_0_PUSHES);
  assert.equal(differences(await canvasPixels(page), desktop['won1.bmp']), '', 'stage 2 after the first win');
  await playPushes(page, one.pushes);
  assert.equal(differences(await canvasPixels(page), desktop['won2.bmp']), '', 'stage 3 after the second win');
  assert.equal(await title(page), 'Twinfall \u2014 stage 3 of 60');
  await checkNoScroll(page);
  await page.browserContext().close();
});

test('phone: the Undo and Redo buttons and two fingers undo and redo; the Menu button opens the menu',
     async () => {
  // A wrong push: the right-hand block of stage 0 pushed away from its twin.
  const wrong = ['DOWN', 'RIGHT', 'GRAB', 'RIGHT'];
  const desktop = desktopFrames(buttonScript(wrong) + 'frame wrong.bmp\n' + buttonScript(['9']) + 'frame undone.bmp\n' +
                                buttonScript(['16']) + 'frame redone.bmp\n' + buttonScript(['9', 'PANEL']) +
                                'frame menu.bmp\nquit\n');
  assert.notEqual(differences(canvasPixelsOf(desktop['wrong.bmp']), desktop['undone.bmp']), '',
                  'the undo changes the picture');
  const page = await visit(PORTRAIT);
  await tapCell(page, 5, 4);
  await swipe(page, 5, 4, 1);
  assert.equal(differences(await canvasPixels(page), desktop['wrong.bmp']), '', 'after the wrong push');
  await button(page, 'KeyU');
  assert.equal(differences(await canvasPixels(page), desktop['undone.bmp']), '', 'after the Undo button');
  await button(page, 'KeyY');
  assert.equal(differences(await canvasPixels(page), desktop['redone.bmp']), '', 'after the Redo button');
  await twoFingerTap(page);
  assert.equal(differences(await canvasPixels(page), desktop['undone.bmp']), '', 'after a two-finger tap');
  await button(page, 'Tab');
  assert.equal(differences(await canvasPixels(page), desktop['menu.bmp']), '', 'the Menu button: the menu');
  await checkNoScroll(page);
  await page.browserContext().close();
});

test('phone, landscape: the same start; turned mid-play, the game goes on and fills the new width', async () => {
  const desktop = desktopFrames('frame first.bmp\n' + buttonScript(STAGE_0_BUTTONS) + 'frame won.bmp\nquit\n');
  const page = await visit(LANDSCAPE);
  assert.equal(differences(await canvasPixels(page), desktop['first.bmp']), '', 'the first board');
  const size = () => page.evaluate(() => {
    const b = document.getElementById('canvas').getBoundingClientRect();
    return { width: b.width, height: b.height };
  });
  const wide = await size();
  assert.ok(wide.height >= 390 - 24 && wide.height <= 390, `the picture is ${wide.height} of 390 CSS pixels high`);
  await checkSharp(page);
  await shot(page, 'phone-landscape.png');

  await tapCell(page, 3, 4);  // grabbed
  const held = await canvasPixels(page);
  const flips = await page.evaluate(() => window.twinfallTrace.length);
  await page.setViewport({ width: 390, height: 844, ...PORTRAIT.viewport });
  await until(page, () => Math.abs(document.getElementById('canvas').getBoundingClientRect().width - 390) < 1, 5000);
  assert.equal(differences(await canvasPixels(page), rgbOfCanvas(held)), '', 'the board and the held block as they were');
  assert.equal(await page.evaluate(() => window.twinfallTrace.length), flips, 'the game drew nothing on its own');
  await swipe(page, 3, 4, 1);
  assert.equal(differences(await canvasPixels(page), desktop['won.bmp']), '', 'stage 2 after the win');
  await checkNoScroll(page);
  await page.browserContext().close();
});

test('desktop, a mouse: clicks win stage 1, a right click undoes; the key legend shows', async () => {
  const desktop = desktopFrames(buttonScript(STAGE_0_BUTTONS) + 'frame won.bmp\nquit\n');
  const page = await visit(DESKTOP);
  assert.equal(await visible(page, 'keys'), true, 'the key legend');
  assert.equal(await visible(page, 'touch'), false, 'no touch help');
  const width = await page.evaluate(() => document.getElementById('canvas').getBoundingClientRect().width);
  assert.equal(width % 320, 0, `a whole factor: ${width / 320}`);
  const click = async (col, row, options) => {
    const p = await onPage(page, centre(col), centre(row));
    await page.mouse.click(p.x, p.y, options);
    await settled(page);
  };
  const before = await canvasPixels(page);
  await click(5, 4);  // the right-hand block: the cursor walks there and grabs it
  await click(6, 4);  // the free cell on its right: a push away from its twin
  await click(7, 1, { button: 'right' });  // undone: held again
  await click(3, 4);  // the other block: let go, walk, grab
  await click(4, 4);  // the free cell on its right: the win
  assert.notEqual(differences(await canvasPixels(page), rgbOfCanvas(before)), '', 'played');
  assert.equal(differences(await canvasPixels(page), desktop['won.bmp']), '', 'stage 2 after the win');
  await page.browserContext().close();
});

// The service worker is in charge once it has cached every file.
async function offlineReady(page) {
  await until(page, async () => {
    if (!navigator.serviceWorker.controller) return false;
    const names = await caches.keys();
    const cache = names.length === 1 && await caches.open(names[0]);
    return !!cache && (await cache.keys()).length >= 9;
  }, 20000);
}

test('offline: after one visit the page starts, plays and keeps its save with the network off', async () => {
  const desktop = desktopFrames(buttonScript(STAGE_0_BUTTONS) + 'frame won.bmp\nquit\n');
  const page = await visit(PORTRAIT);
  await offlineReady(page);
  await page.setOfflineMode(true);
  await page.reload();
  await settled(page);
  assert.equal(await title(page), 'Twinfall \u2014 stage 1 of 60');
  await page.evaluate(() => { window.twinfallProgressStored = false; });
  await playPushes(page, STAGE_0_PUSHES);
  assert.equal(differences(await canvasPixels(page), desktop['won.bmp']), '', 'won offline');
  await until(page, () => window.twinfallProgressStored === true, 5000);
  await page.reload();
  await settled(page);
  assert.equal(await title(page), 'Twinfall \u2014 stage 2 of 60', 'the save kept');
  await page.browserContext().close();
});

test('a new build replaces the cached page at the next start; the save survives it', async () => {
  const dir = tempDir('build');
  cpSync(PAGE, dir, { recursive: true });
  const served = await serve(dir);
  try {
    const page = await visit(PORTRAIT, served.url);
    await offlineReady(page);
    const old = await page.evaluate(() => caches.keys());
    await playPushes(page, STAGE_0_PUSHES);
    await until(page, () => window.twinfallProgressStored === true, 5000);
    // The next build: another page and so another worker.
    const index = join(dir, 'index.html');
    writeFileSync(index, readFileSync(index, 'utf8').replace('<title>Twinfall</title>', '<title>Twinfall</title><!-- next build -->'));
    const worker = join(dir, 'sw.js');
    writeFileSync(worker, readFileSync(worker, 'utf8').replace(/twinfall-[0-9a-f]{16}/, 'twinfall-0123456789abcdef'));
    await page.reload();  // the old build answers; the new worker takes over meanwhile
    await settled(page);
    await until(page, async () => (await caches.keys()).join() === 'twinfall-0123456789abcdef', 20000);
    await page.reload();
    await settled(page);
    assert.notDeepEqual(old, ['twinfall-0123456789abcdef']);
    assert.ok((await page.content()).includes('<!-- next build -->'), 'the new build\'s page');
    assert.equal(await title(page), 'Twinfall \u2014 stage 2 of 60', 'the save kept');
    await page.browserContext().close();
  } finally {
    served.close();
  }
});

// Every request of the browser's own network log (chromium's --log-net-log:
// the page's and its service worker's), as paths of the page.
function requestedPaths(netlog, origin) {
  const log = JSON.parse(readFileSync(netlog, 'utf8'));
  const paths = new Set();
  for (const event of log.events) {
    const url = event.params?.url;
    if (typeof url === 'string' && url.startsWith(origin)) paths.add(new URL(url).pathname);
  }
  return paths;
}

test('page weight: every file the page loads, from the browser\'s network log, at most 100 KB (gzip -9) in all and at most what docs/performance.md promises', async () => {
  const netlog = join(tempDir('netlog'), 'netlog.json');
  const logged = await launch([`--log-net-log=${netlog}`]);
  let paths;
  try {
    const page = await openGame(await logged.createBrowserContext(), server.url, { trace: true, ...PORTRAIT });
    await settled(page);
    await offlineReady(page);
  } finally {
    await logged.close();
  }
  paths = requestedPaths(netlog, server.url.replace(/\/$/, ''));
  const files = readdirSync(PAGE).sort();
  const rows = [];
  let total = 0;
  for (const path of [...paths].sort()) {
    const name = path === '/' ? 'index.html' : path.slice(1);
    assert.ok(files.includes(name), `the page asked for ${path}, which it does not have`);
  }
  const loaded = new Set([...paths].map((p) => (p === '/' ? 'index.html' : p.slice(1))));
  for (const name of files) {
    assert.ok(loaded.has(name), `${name} is in the page's folder but was never loaded`);
    const bytes = readFileSync(join(PAGE, name));
    const zipped = gzipSync(bytes, { level: 9 }).length;
    total += zipped;
    rows.push(`${name.padEnd(22)} ${String(bytes.length).padStart(8)} ${String(zipped).padStart(8)}`);
  }
  // The promise's row in docs/performance.md: "| the browser page's
  // download ... | at most N KB | ...".
  const stated = /^\| the browser page's download[^|]*\| at most (\d+(?:\.\d+)?) KB \|/m
    .exec(readFileSync(join(SOURCE, 'docs/performance.md'), 'utf8'));
  console.log(`the page's files as loaded (bytes: raw, gzip -9)\n${rows.join('\n')}\n${'all'.padEnd(22)} ` +
              `${' '.repeat(8)} ${String(total).padStart(8)} = ${(total / 1000).toFixed(1)} KB`);
  assert.ok(total <= 100000, `${total} bytes is more than 100 KB`);
  assert.ok(stated, 'docs/performance.md states no page weight ("| the browser page\'s download ... | at most N KB |")');
  assert.ok(total <= Number(stated[1]) * 1000, `the page is ${(total / 1000).toFixed(1)} KB, more than the ${stated[1]} KB stated`);
});
