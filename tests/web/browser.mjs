// What the browser tests and benchmarks share: the page served from a
// folder on 127.0.0.1 (the page's own web/serve.py), Debian's chromium started
// headless through puppeteer-core, and reading the game's canvas.
import { spawn } from 'node:child_process';
import { mkdtempSync, rmSync } from 'node:fs';
import { tmpdir } from 'node:os';
import { join } from 'node:path';
import { fileURLToPath } from 'node:url';
import puppeteer from 'puppeteer-core';

export const CHROMIUM = process.env.TWINFALL_CHROMIUM || '/usr/bin/chromium';

// Serves `dir` on 127.0.0.1 on a port the system picks, with the page's own
// server (web/serve.py: gzip, the page's content types); resolves to
// { url, close }.
export function serve(dir) {
  return new Promise((resolve, reject) => {
    const script = fileURLToPath(new URL('../../web/serve.py', import.meta.url));
    const server = spawn('python3', ['-u', script, dir, '--port', '0'], { stdio: ['ignore', 'pipe', 'pipe'] });
    let out = '';
    const timer = setTimeout(() => { server.kill(); reject(new Error('serve.py did not start: ' + out)); }, 15000);
    const take = (chunk) => {
      out += chunk;
      const m = /on (http:\/\/127\.0\.0\.1:\d+\/)/.exec(out);
      if (m) {
        clearTimeout(timer);
        resolve({ url: m[1], close: () => server.kill() });
      }
    };
    server.stdout.on('data', take);
    server.stderr.on('data', take);
    server.on('exit', (code) => { clearTimeout(timer); reject(new Error('serve.py ended: ' + code + out)); });
  });
}

// Chromium headless with a fresh profile. Without the background-networking
// switches it keeps trying to reach the internet, which this machine refuses.
// `args`: more switches.
export async function launch(args = []) {
  const profile = mkdtempSync(join(tmpdir(), 'twinfall-chromium-'));
  const browser = await puppeteer.launch({
    executablePath: CHROMIUM,
    headless: true,
    userDataDir: profile,
    args: ['--no-sandbox', '--disable-gpu', '--disable-quic', '--no-first-run',
           '--disable-background-networking', '--disable-component-update', '--disable-sync', ...args],
  });
  const close = browser.close.bind(browser);
  browser.close = async () => {
    await close();
    rmSync(profile, { recursive: true, force: true });
  };
  return browser;
}

// A page of `browser` at `url`, `width` x `height`, with what the game
// prints collected in page.consoleLines. `trace`: record the game's delays
// and flips (Module.twinfallTrace) in window.twinfallTrace, set
// window.twinfallProgressStored when the save has gone to IndexedDB, and
// list in window.twinfallStored each file that went there (its path).
// `browser` may also be a browser context; `setup(page)` runs before the
// page loads. `viewport`: more of puppeteer's viewport (deviceScaleFactor,
// isMobile, hasTouch, isLandscape).
export async function openGame(browser, url, { width = 800, height = 700, trace = false, setup, viewport = {} } = {}) {
  const page = await browser.newPage();
  if (setup) await setup(page);
  await page.setViewport({ width, height, ...viewport });
  page.consoleLines = [];
  page.on('console', (m) => page.consoleLines.push(m.text()));
  page.on('pageerror', (e) => page.consoleLines.push('pageerror: ' + e.stack));
  if (trace) {
    await page.evaluateOnNewDocument(() => {
      window.twinfallTrace = [];
      window.twinfallStored = [];
      // The page defines Module itself: hook in as soon as it does.
      let module;
      Object.defineProperty(window, 'Module', {
        configurable: true,
        get() { return module; },
        set(value) {
          module = value;
          module.twinfallTrace = (what, value, start, end) => window.twinfallTrace.push([what, value, start, end]);
          module.onProgressStored = (error, path) => {
            if (error) return;
            window.twinfallStored.push(path);
            if (path.endsWith('/save.sav')) window.twinfallProgressStored = true;
          };
        },
      });
    });
  }
  await page.goto(url);
  return page;
}

// The canvas's own 320x240 pixels, RGBA.
export async function canvasPixels(page) {
  const data = await page.evaluate(() => {
    const c = document.getElementById('canvas');
    return Array.from(c.getContext('2d').getImageData(0, 0, c.width, c.height).data);
  });
  return Uint8Array.from(data);
}

// Waits until `predicate` (run in the page) holds, polling.
export async function until(page, predicate, timeout = 20000, ...args) {
  await page.waitForFunction(predicate, { timeout, polling: 50 }, ...args);
}

export function sleep(ms) {
  return new Promise((r) => setTimeout(r, ms));
}

// Chromium's performance counters of a page (TaskDuration: the main thread's
// busy seconds; Timestamp: seconds): returns a function that reads them now.
export async function pageMetrics(page) {
  const cdp = await page.createCDPSession();
  await cdp.send('Performance.enable');
  return async () =>
    Object.fromEntries((await cdp.send('Performance.getMetrics')).metrics.map((m) => [m.name, m.value]));
}
