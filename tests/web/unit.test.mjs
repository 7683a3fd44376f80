// The browser's unit tests (GoogleTest built by emscripten into
// build-web/tests/), each run in a page in Debian's chromium: its output is
// shown, and its exit status must be 0.
//   TWINFALL_WEB_DIR  the browser build (build-web)
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';

import { launch, serve, until } from './browser.mjs';

let server, browser;
before(async () => {
  assert.ok(process.env.TWINFALL_WEB_DIR, 'TWINFALL_WEB_DIR is not set');
  server = await serve(process.env.TWINFALL_WEB_DIR);
  browser = await launch();
});
after(async () => {
  await browser?.close();
  server?.close();
});

for (const name of ['test_input_queue']) {
  test(name, async () => {
    const page = await browser.newPage();
    const lines = [];
    page.on('console', (m) => lines.push(m.text()));
    page.on('pageerror', (e) => lines.push('pageerror: ' + e.stack));
    await page.goto(`${server.url}tests/${name}.html`);
    await until(page, () => window.testExit !== undefined, 30000);
    const status = await page.evaluate(() => window.testExit);
    console.log(lines.join('\n'));
    assert.equal(status, 0, lines.join('\n'));
    assert.ok(lines.some((l) => /\[  PASSED  \] [1-9]/.test(l)), 'no test passed');
  });
}
