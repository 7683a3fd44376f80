// Benchmarks of the page in Debian's chromium, headless (not tests: they
// print figures). bench/web_bench.sh builds what they need and runs them.
//
//   web_bench.mjs idle [--seconds S]   processor share at rest on the first
//                                      board: the page's main thread
//                                      (chromium's TaskDuration), and all of
//                                      chromium's processes (/proc), beside
//                                      those of an empty page
//   web_bench.mjs pace [--last N]      wall time of each step move, one-cell
//                                      fall and vanish against the delays it
//                                      asks for, playing the stage kit's
//                                      solutions of stages 0..N
//   web_bench.mjs size                 the page's files, gzipped
//   web_bench.mjs tap [--rounds N]     input to first frame: a tap against
//                                      the key that makes the same step
//
// Ratios are measured in one run and reported as min / median / max.
// Environment: TWINFALL_WEB_DIR (build-web), TWINFALL_STAGEKIT (the stage
// kit, for pace), TWINFALL_SOURCE_DIR (the repository).
import { execFileSync } from 'node:child_process';
import { readFileSync, readdirSync } from 'node:fs';
import { join } from 'node:path';
import { gzipSync } from 'node:zlib';

import { launch, openGame, pageMetrics, serve, sleep, until } from '../tests/web/browser.mjs';

const WEB = process.env.TWINFALL_WEB_DIR;
const PAGE = join(WEB, 'page');
const [what = 'size', ...rest] = process.argv.slice(2);
const option = (name, fallback) => {
  const i = rest.indexOf(name);
  return i >= 0 ? Number(rest[i + 1]) : fallback;
};

function stats(values, digits = 3) {
  if (!values.length) return 'none';
  const v = [...values].sort((a, b) => a - b);
  const f = (x) => x.toFixed(digits);
  return `${f(v[0])} / ${f(v[v.length >> 1])} / ${f(v[v.length - 1])} (n=${v.length})`;
}

// Waits until the game has traced nothing (no delay, no flip) for `quiet` ms.
async function settled(page, quiet = 250) {
  await until(page, () => window.twinfallTrace.filter((e) => e[0] === 'flip').length >= 3, 30000);
  let last = -1;
  for (;;) {
    const n = await page.evaluate(() => window.twinfallTrace.length);
    if (n === last) return;
    last = n;
    await sleep(quiet);
  }
}

// Processor time (ms) of a process and all its descendants, from /proc.
function treeCpuMs(pid) {
  const tick = 1000 / Number(execFileSync('getconf', ['CLK_TCK']).toString());
  const children = new Map();
  const own = new Map();
  for (const entry of readdirSync('/proc')) {
    if (!/^\d+$/.test(entry)) continue;
    try {
      const stat = readFileSync(`/proc/${entry}/stat`, 'utf8');
      const fields = stat.slice(stat.lastIndexOf(')') + 2).split(' ');
      const ppid = Number(fields[1]);
      own.set(Number(entry), (Number(fields[11]) + Number(fields[12])) * tick);
      if (!children.has(ppid)) children.set(ppid, []);
      children.get(ppid).push(Number(entry));
    } catch {
      // the process ended meanwhile
    }
  }
  let total = 0;
  const stack = [pid];
  while (stack.length) {
    const p = stack.pop();
    total += own.get(p) || 0;
    stack.push(...(children.get(p) || []));
  }
  return total;
}

async function idle() {
  const seconds = option('--seconds', 10);
  const server = await serve(PAGE);
  const browser = await launch();
  const pid = browser.process().pid;
  // What chromium takes with an empty page, for comparison.
  const blank = await browser.newPage();
  await blank.goto('about:blank');
  await sleep(2000);
  const blank0 = treeCpuMs(pid);
  await sleep(seconds * 1000);
  const blankShare = (treeCpuMs(pid) - blank0) / 1000 / seconds;
  await blank.close();

  const page = await openGame(browser, server.url, { trace: true });
  await settled(page);
  const metrics = await pageMetrics(page);
  const a = await metrics();
  const cpu0 = treeCpuMs(pid);
  const flips0 = await page.evaluate(() => window.twinfallTrace.length);
  await sleep(seconds * 1000);
  const b = await metrics();
  const cpu1 = treeCpuMs(pid);
  const flips1 = await page.evaluate(() => window.twinfallTrace.length);
  const wall = b.Timestamp - a.Timestamp;
  console.log(`idle: ${seconds} s at rest on the first board, headless chromium (% of one core)`);
  console.log(`page main thread (TaskDuration)   ${(100 * (b.TaskDuration - a.TaskDuration) / wall).toFixed(2)} %`);
  console.log(`  of which script                 ${(100 * (b.ScriptDuration - a.ScriptDuration) / wall).toFixed(2)} %`);
  console.log(`all chromium processes (/proc)    ${(100 * (cpu1 - cpu0) / 1000 / wall).toFixed(2)} %`);
  console.log(`  the same with an empty page      ${(100 * blankShare).toFixed(2)} %`);
  console.log(`delays and flips traced at rest   ${flips1 - flips0}`);
  await browser.close();
  server.close();
}

const KEYS = { UP: 'ArrowUp', LEFT: 'ArrowLeft', DOWN: 'ArrowDown', RIGHT: 'ArrowRight', GRAB: 'Space',
               RELEASE: 'KeyX', RESTART: 'KeyR', PREV: 'PageUp', NEXT: 'PageDown', PANEL: 'Tab' };

// The animations in the trace, at animation step 2 (as bench/game_bench.cpp
// counts them): a step move is 16 frames of (delay 5, flip), a one-cell fall
// 16 frames of (delay 5, flip, flip), a vanishing cell 18 frames of (flip,
// delay 35). Each ratio: from the first frame's start to the last one's end,
// over the delays asked for.
function paceOf(trace, step, fall, vanish) {
  const is = (i, kind, value) => i < trace.length && trace[i][0] === kind && (value === undefined || trace[i][1] === value);
  let i = 0;
  while (i < trace.length) {
    let j = i, frames = 0;
    if (is(i, 'delay', 5)) {
      // A fall's frame flips twice; a step's once (its last flip may be
      // followed by the clearing pass's).
      const falling = is(i + 2, 'flip');
      const size = falling ? 3 : 2;
      while (frames < 16 && is(j, 'delay', 5) && is(j + 1, 'flip') &&
             (falling ? is(j + 2, 'flip') : frames === 15 || is(j + 2, 'delay', 5)))
        j += size, frames++;
      if (frames === 16) {
        (falling ? fall : step).push((trace[j - 1][3] - trace[i][2]) / 80);
        i = j;
        continue;
      }
    } else if (is(i, 'flip') && is(i + 1, 'delay', 35)) {
      while (frames < 18 && is(j, 'flip') && is(j + 1, 'delay', 35)) j += 2, frames++;
      if (frames === 18) {
        vanish.push((trace[j - 1][3] - trace[i][2]) / 630);
        i = j;
        continue;
      }
    }
    i++;
  }
}

async function pace() {
  const last = option('--last', 9);
  const all = execFileSync(process.env.TWINFALL_STAGEKIT, ['buttons', '--all', '--root', process.env.TWINFALL_SOURCE_DIR],
                           { encoding: 'utf8' });
  const lines = [];
  for (const line of all.split('\n')) {
    const m = /^stage (\d+)/.exec(line);
    if (m && Number(m[1]) > last) break;
    if (line.trim() && !m) lines.push(line.trim().split(/\s+/));
  }
  const server = await serve(PAGE);
  const browser = await launch();
  const page = await openGame(browser, server.url, { trace: true });
  await settled(page);
  for (const buttons of lines) {
    for (const b of buttons) await page.keyboard.press(KEYS[b]);
    await settled(page);
  }
  const trace = await page.evaluate(() => window.twinfallTrace);
  const step = [], fall = [], vanish = [];
  paceOf(trace, step, fall, vanish);
  console.log(`pace: wall time / requested delays, stages 0..${last} played in headless chromium (min / median / max)`);
  console.log(`step move (80 ms)       ${stats(step)}`);
  console.log(`one-cell fall (80 ms)   ${stats(fall)}`);
  console.log(`vanish (630 ms)         ${stats(vanish)}`);
  await browser.close();
  server.close();
}

function size() {
  console.log('size: the page\'s files (bytes: raw, gzip -9); the browser tests weigh what the page loads');
  let raw = 0, zipped = 0;
  for (const f of readdirSync(PAGE).sort()) {
    const bytes = readFileSync(join(PAGE, f));
    const z = gzipSync(bytes, { level: 9 }).length;
    raw += bytes.length;
    zipped += z;
    console.log(`${f.padEnd(22)} ${String(bytes.length).padStart(8)} ${String(z).padStart(8)}`);
  }
  console.log(`${'all'.padEnd(22)} ${String(raw).padStart(8)} ${String(zipped).padStart(8)} (${(zipped / 1000).toFixed(1)} KB)`);
}

// The time from an input to the first frame it makes (the first flip the
// game traces after it), for a tap on the cell beside the cursor (a walk of
// one step, fed by the pointer) and for the arrow key that makes the same
// step, in a phone's page (touch on). Reported:
// each as min / median / max in ms, and the ratio tap / key of the medians
// and of each pair.
async function tap() {
  const rounds = option('--rounds', 20);
  const server = await serve(PAGE);
  const browser = await launch();
  const page = await openGame(browser, server.url, {
    trace: true, width: 390, height: 844, viewport: { deviceScaleFactor: 3, isMobile: true, hasTouch: true },
  });
  await settled(page);
  // (a tap is made when the finger lifts, at touchend: the pointer acts on
  // the release; the time from touchstart is reported too)
  await page.evaluate(() => {
    window.inputAt = {};
    for (const type of ['keydown', 'touchstart', 'touchend'])
      document.addEventListener(type, () => { window.inputAt[type] = performance.now(); }, true);
  });
  const rect = await page.evaluate(() => {
    const b = document.getElementById('canvas').getBoundingClientRect();
    return { left: b.left, top: b.top, width: b.width, height: b.height };
  });
  const cell = (col, row) => ({ x: rect.left + (col * 32 + 16) * rect.width / 320,
                                y: rect.top + (row * 32 + 16) * rect.height / 240 });
  // The time from the latest input of a kind to the first flip after it.
  const firstFrame = (type) => page.evaluate((t) => {
    const at = window.inputAt[t];
    const flip = window.twinfallTrace.find((e) => e[0] === 'flip' && e[3] >= at);
    return flip ? flip[3] - at : NaN;
  }, type);
  const taps = [], touches = [], keys = [], ratios = [];
  // Each round from column 4, row 3 (the start): a tap on column 3, the
  // key back, the left key (the same step), the key back.
  const to = cell(3, 3);
  for (let i = 0; i < rounds; i++) {
    await page.touchscreen.tap(to.x, to.y);
    await settled(page);
    taps.push(await firstFrame('touchend'));
    touches.push(await firstFrame('touchstart'));
    await page.keyboard.press('ArrowRight');
    await settled(page);
    await page.keyboard.press('ArrowLeft');
    await settled(page);
    keys.push(await firstFrame('keydown'));
    await page.keyboard.press('ArrowRight');
    await settled(page);
    ratios.push(taps[i] / keys[i]);
  }
  const median = (v) => [...v].sort((a, b) => a - b)[v.length >> 1];
  console.log(`tap: input to first frame, ${rounds} of each, headless chromium, a phone's page (ms: min / median / max)`);
  console.log(`tap on the next cell (one fed step)  ${stats(taps, 1)}`);
  console.log(`  the same from the finger's touch   ${stats(touches, 1)}`);
  console.log(`arrow key (the same step)            ${stats(keys, 1)}`);
  console.log(`tap / key, each pair                 ${stats(ratios)}`);
  console.log(`tap / key, the medians               ${(median(taps) / median(keys)).toFixed(3)}`);
  await browser.close();
  server.close();
}

if (what === 'idle') await idle();
else if (what === 'pace') await pace();
else if (what === 'size') size();
else if (what === 'tap') await tap();
else {
  console.error('usage: web_bench.mjs idle [--seconds S] | pace [--last N] | size | tap [--rounds N]');
  process.exit(2);
}
