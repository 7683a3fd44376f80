// The page played in Debian's chromium, headless, served on 127.0.0.1: what
// the canvas shows is compared with what the desktop build shows after the
// same keys (tests/e2e's e2e_run plays them through the real desktop game,
// in a play folder with the page's settings: both show the display).
//
// The environment is play.mjs's. (The phone, the mouse, offline play and
// the page's weight: phone.test.mjs.)
import { after, before, test } from 'node:test';
import assert from 'node:assert/strict';
import { copyFileSync } from 'node:fs';
import { join } from 'node:path';

import { canvasPixels, launch, openGame, pageMetrics, serve, sleep, until } from './browser.mjs';
import {
  HEIGHT, PAGE, SOURCE, WEB, WIDTH, buttonScript, canvasPixelsOf, desktopFrames, differences, differing, inHud,
  removeTemps, rgbOf, settled, shot, tempDir, traced,
} from './play.mjs';

// Stage 0 won in one push: down to the gap, left onto the block, grab, push
// right beside its twin. The same presses as desktop buttons and as keys.
const WIN_STAGE_0 = [['DOWN', 'ArrowDown'], ['LEFT', 'ArrowLeft'], ['GRAB', 'Space'], ['RIGHT', 'ArrowRight']];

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

// A fresh visitor (an empty profile: no saved progress) opening the page.
// Each visitor has a context of its own: page.browserContext().close() ends
// it.
async function visit(url = server.url, setup = undefined) {
  return openGame(await browser.createBrowserContext(), url, { trace: true, setup });
}

async function pressKeys(page, keys) {
  for (const key of keys) {
    await page.keyboard.press(key);
    await settled(page);
  }
}

test('the title shows at start-up, then the first board is the desktop\'s, pixel for pixel', async () => {
  const desktop = desktopFrames('frame first.bmp\nquit\n');
  const page = await visit();
  await until(page, () => window.twinfallTrace.some((e) => e[0] === 'flip'));
  assert.equal(differences(await canvasPixels(page), rgbOf(join(SOURCE, 'data/title.bmp'))), '', 'the title');
  await shot(page, 'title.png');
  await settled(page);
  const board = await canvasPixels(page);
  assert.equal(differences(board, desktop['first.bmp']), '', 'the first board');
  // The display is on: against the desktop without settings, only its
  // rectangle differs, and that well.
  const plain = desktopFrames('frame first.bmp\nquit\n', { hud: false });
  assert.equal(differences(board, plain['first.bmp'], (x, y) => !inHud(x, y)), '', 'outside the display');
  assert.ok(differing(differences(board, plain['first.bmp'], inHud)) > 100, 'the display is drawn');
  await shot(page, 'first-board.png');
  await page.browserContext().close();
});

test('keys work as on the desktop: cursor, grab and release, the menu, restart and its question', async () => {
  const steps = [['RIGHT', 'ArrowRight'], ['UP', 'ArrowUp'], ['GRAB', 'KeyZ'], ['RELEASE', 'KeyX'],
                 ['RIGHT', 'ArrowRight']];
  const desktop = desktopFrames(buttonScript(steps.map((s) => s[0])) + 'frame moved.bmp\n' +
                                buttonScript(['PANEL']) + 'frame menu.bmp\n' + buttonScript(['PANEL']) +
                                'frame closed.bmp\n' + buttonScript(['RESTART']) + 'frame asking.bmp\n' +
                                buttonScript(['RESTART']) + 'frame restarted.bmp\nquit\n');
  const page = await visit();
  await settled(page);
  await pressKeys(page, steps.map((s) => s[1]));
  assert.equal(differences(await canvasPixels(page), desktop['moved.bmp']), '', 'after the moves');
  await shot(page, 'moved.png');
  await pressKeys(page, ['Tab']);
  assert.equal(differences(await canvasPixels(page), desktop['menu.bmp']), '', 'the menu');
  assert.notEqual(differences(await canvasPixels(page), desktop['moved.bmp']), '', 'the menu is drawn');
  await shot(page, 'menu.png');
  await pressKeys(page, ['Tab']);
  assert.equal(differences(await canvasPixels(page), desktop['closed.bmp']), '', 'the menu closed');
  assert.equal(differences(await canvasPixels(page), desktop['moved.bmp']), '', 'the board as it was');
  await pressKeys(page, ['KeyR']);
  assert.equal(differences(await canvasPixels(page), desktop['asking.bmp']), '', 'the restart question');
  await pressKeys(page, ['KeyR']);
  assert.equal(differences(await canvasPixels(page), desktop['restarted.bmp']), '', 'after a confirmed restart');
  await page.browserContext().close();
});

test('a push makes the pair vanish and reaches stage 1, which a reload starts at', async () => {
  const desktop = desktopFrames(buttonScript(WIN_STAGE_0.map((s) => s[0])) + 'frame won.bmp\nquit\n');
  // (the key help was shown at the first visit: not again)
  const reloaded = desktopFrames('frame stage1.bmp\nquit\n', { save: [1, 0, 2, 0, 0], keyHelpShown: true });
  const page = await visit();
  await settled(page);
  await pressKeys(page, WIN_STAGE_0.map((s) => s[1]));
  // Two cells vanished, 18 frames of 35 ms each.
  assert.equal(await traced(page, 'delay', 35), 36);
  assert.equal(differences(await canvasPixels(page), desktop['won.bmp']), '', 'stage 1 after the win');

  await until(page, () => window.twinfallProgressStored === true, 5000);
  await page.reload();
  await settled(page);
  assert.equal(differences(await canvasPixels(page), reloaded['stage1.bmp']), '', 'stage 1 after a reload');
  await page.browserContext().close();
});

test('the stage in play shows under the canvas, and H plays the stage\'s solution to the win', async () => {
  // (the win word says the win was helped)
  const desktop = desktopFrames('press 8\nrelease 8\nwait 400\nframe won.bmp\nquit\n');
  const page = await visit();
  await settled(page);
  const status = () => page.evaluate(() => document.getElementById('status').textContent);
  assert.equal(await status(), 'Twinfall \u2014 stage 1 of 60');
  await page.keyboard.press('KeyH');
  await until(page, () => document.getElementById('status').textContent.endsWith('stage 2 of 60'));
  await settled(page);
  // The restart and the solution's push: two cells vanished, and stage 1 is
  // up as after the desktop's shown win.
  assert.equal(await traced(page, 'delay', 35), 36);
  assert.equal(differences(await canvasPixels(page), desktop['won.bmp']), '', 'stage 1 after the shown win');
  await shot(page, 'shown.png');
  await page.browserContext().close();
});

// A fresh visitor with a standard pad, there from the start (so the
// emulation's own joystick would see it too), whose buttons the test
// presses with padPresses.
async function visitWithPad() {
  const page = await visit(server.url, (p) => p.evaluateOnNewDocument(() => {
    const buttons = Array.from({ length: 17 }, () => ({ pressed: false, value: 0 }));
    window.testPad = { id: 'test pad', index: 0, connected: true, mapping: 'standard', buttons,
                       axes: [0, 0, 0, 0], timestamp: 0 };
    navigator.getGamepads = () => [window.testPad, null, null, null];
  }));
  await settled(page);
  await page.evaluate(() => window.dispatchEvent(new Event('gamepadconnected')));
  return page;
}

async function padPresses(page, buttons) {
  for (const button of buttons) {
    await page.evaluate((b) => { window.testPad.buttons[b].pressed = true; }, button);
    await sleep(100);
    await page.evaluate((b) => { window.testPad.buttons[b].pressed = false; }, button);
    await sleep(100);
    await settled(page);
  }
}

test('a gamepad plays like the keyboard: its direction pad and buttons win stage 0', async () => {
  const desktop = desktopFrames(buttonScript(WIN_STAGE_0.map((s) => s[0])) + 'frame won.bmp\nquit\n');
  const page = await visitWithPad();
  // Direction pad down and left, the bottom face button, direction pad right.
  await padPresses(page, [13, 14, 0, 15]);
  assert.equal(differences(await canvasPixels(page), desktop['won.bmp']), '', 'stage 1 after the win');
  await page.browserContext().close();
});

// Stage 0 with a wrong push first: the right-hand block pushed away from its
// twin, undone (the block held again where it was), redone, undone again,
// then pushed left beside its twin, which wins. Desktop buttons 9 and 16 are
// undo and redo; the page's keys U and Y, the pad's triggers 6 and 7.
const WRONG_PUSH = [['DOWN', 'ArrowDown', 13], ['RIGHT', 'ArrowRight', 15], ['GRAB', 'Space', 0],
                    ['RIGHT', 'ArrowRight', 15]];
const UNDO = ['9', 'KeyU', 6], REDO = ['16', 'KeyY', 7], PUSH_TO_TWIN = ['LEFT', 'ArrowLeft', 14];
const undoScript = () => buttonScript(WRONG_PUSH.map((s) => s[0])) + 'frame wrong.bmp\n' +
  buttonScript([UNDO[0]]) + 'frame undone.bmp\n' + buttonScript([REDO[0]]) + 'frame redone.bmp\n' +
  buttonScript([UNDO[0], PUSH_TO_TWIN[0]]) + 'frame won.bmp\nquit\n';

test('U and Y undo and redo a wrong push as on the desktop, and the stage is then won', async () => {
  const desktop = desktopFrames(undoScript());
  const straight = desktopFrames(buttonScript(WIN_STAGE_0.map((s) => s[0])) + 'frame won.bmp\nquit\n');
  assert.notEqual(differences(canvasPixelsOf(desktop['wrong.bmp']), desktop['undone.bmp']), '',
                  'the undo changes the picture');
  const page = await visit();
  await settled(page);
  await pressKeys(page, WRONG_PUSH.map((s) => s[1]));
  assert.equal(differences(await canvasPixels(page), desktop['wrong.bmp']), '', 'after the wrong push');
  await pressKeys(page, [UNDO[1]]);
  assert.equal(differences(await canvasPixels(page), desktop['undone.bmp']), '', 'after the undo');
  await pressKeys(page, [REDO[1]]);
  assert.equal(differences(await canvasPixels(page), desktop['redone.bmp']), '', 'after the redo');
  await pressKeys(page, [UNDO[1], PUSH_TO_TWIN[1]]);
  assert.equal(differences(await canvasPixels(page), desktop['won.bmp']), '', 'stage 1 after the win');
  // The undone push left no trace: stage 1 is as after a straight win.
  assert.equal(differences(await canvasPixels(page), straight['won.bmp']), '', 'as without the wrong push');
  await page.browserContext().close();
});

test('the gamepad\'s triggers undo and redo as on the desktop', async () => {
  const desktop = desktopFrames(undoScript());
  const page = await visitWithPad();
  await padPresses(page, WRONG_PUSH.map((s) => s[2]));
  assert.equal(differences(await canvasPixels(page), desktop['wrong.bmp']), '', 'after the wrong push');
  await padPresses(page, [UNDO[2]]);
  assert.equal(differences(await canvasPixels(page), desktop['undone.bmp']), '', 'after the undo');
  await padPresses(page, [REDO[2]]);
  assert.equal(differences(await canvasPixels(page), desktop['redone.bmp']), '', 'after the redo');
  await padPresses(page, [UNDO[2], PUSH_TO_TWIN[2]]);
  assert.equal(differences(await canvasPixels(page), desktop['won.bmp']), '', 'stage 1 after the win');
  await page.browserContext().close();
});

test('a record survives a reload: stage 0 won, the page reloaded, stage 0 shows its best', async () => {
  // On the desktop, one run: the win writes the record, the previous-stage
  // button shows stage 0 with it.
  const desktop = desktopFrames(buttonScript(WIN_STAGE_0.map((s) => s[0])) + buttonScript(['PREV']) +
                                'frame best.bmp\nquit\n');
  const fresh = desktopFrames('frame first.bmp\nquit\n');
  assert.notEqual(differences(canvasPixelsOf(fresh['first.bmp']), desktop['best.bmp'], inHud), '',
                  'the best shows in the display');
  const page = await visit();
  await settled(page);
  await pressKeys(page, WIN_STAGE_0.map((s) => s[1]));
  await until(page, () => window.twinfallProgressStored === true &&
                          window.twinfallStored.includes('/save/records.txt'), 5000);
  await page.reload();
  await settled(page);
  await pressKeys(page, ['PageUp']);
  assert.equal(differences(await canvasPixels(page), desktop['best.bmp']), '', 'stage 0 with its best');
  await shot(page, 'record.png');
  await page.browserContext().close();
});

test('the gamepad\'s top face button opens the menu and closes it, as Tab does on the desktop', async () => {
  const desktop = desktopFrames(buttonScript(['PANEL']) + 'frame menu.bmp\n' + buttonScript(['DOWN']) +
                                'frame stages.bmp\n' + buttonScript(['PANEL']) + 'frame closed.bmp\nquit\n');
  const page = await visitWithPad();
  const first = await canvasPixels(page);
  await padPresses(page, [3]);
  assert.equal(differences(await canvasPixels(page), desktop['menu.bmp']), '', 'the menu');
  await padPresses(page, [13]);
  assert.equal(differences(await canvasPixels(page), desktop['stages.bmp']), '', 'its selection moved down');
  await padPresses(page, [3]);
  assert.equal(differences(await canvasPixels(page), desktop['closed.bmp']), '', 'closed');
  assert.equal(differences(first, desktop['closed.bmp'], (x, y) => !inHud(x, y)), '', 'the board as it was');
  await page.browserContext().close();
});

// The word on a win shows in the page as on the desktop, and the page's
// own timer takes it off about two seconds later (the desktop's frozen
// clock is moved on by hand).
test('a win says so in the display for about two seconds', async () => {
  const win = buttonScript(WIN_STAGE_0.map((s) => s[0]));
  const desktop = desktopFrames(win + 'frame won.bmp\ntick 2000\nwait 3\nframe gone.bmp\nquit\n');
  assert.notEqual(differences(canvasPixelsOf(desktop['won.bmp']), desktop['gone.bmp'], inHud), '', 'a word to see');
  const page = await visit();
  await settled(page);
  await pressKeys(page, WIN_STAGE_0.slice(0, 3).map((s) => s[1]));
  await page.keyboard.press(WIN_STAGE_0[3][1]);
  await until(page, () => document.getElementById('status').textContent.endsWith('stage 2 of 60'));
  const won = Date.now();
  assert.equal(differences(await canvasPixels(page), desktop['won.bmp']), '', 'the word');
  await shot(page, 'win-word.png');
  assert.ok(Date.now() - won < 1500, 'looked at within 1.5 s of the win');
  await sleep(Math.max(0, won + 2600 - Date.now()));
  assert.equal(differences(await canvasPixels(page), desktop['gone.bmp']), '', 'gone after two seconds');
  await page.browserContext().close();
});

// A setting changed in the menu is the visitor's: the page keeps the file
// the game rewrote, as a desktop's play folder does. (The display switched
// off: the next visit starts without it.)
test('a setting changed in the menu is kept across a reload', async () => {
  const off = desktopFrames('frame first.bmp\nquit\n', { keyHelpShown: true });
  const page = await visit();
  await settled(page);
  // Tab, down to SETTINGS (the sixth entry), Space: DISPLAY is the first
  // setting; Space switches it off; Tab closes.
  await pressKeys(page, ['Tab', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'ArrowDown', 'Space', 'Space',
                         'Tab']);
  await until(page, () => window.twinfallStored.includes('/save/twinfall.ini'), 5000);
  await page.reload();
  await settled(page);
  const board = await canvasPixels(page);
  assert.equal(differences(board, off['first.bmp'], (x, y) => !inHud(x, y)), '', 'the board');
  assert.notEqual(differences(board, off['first.bmp'], inHud), '', 'without the display');
  const plain = desktopFrames('frame first.bmp\nquit\n', { hud: false });
  assert.equal(differences(board, plain['first.bmp'], inHud), '', 'as without settings there');
  await page.browserContext().close();
});

// A set chosen on the menu's Sets page plays at once, as on the desktop;
// its progress and the choice are the visitor's: the next visit plays the
// expert set at the stage it reached.
test('the expert set chosen in the menu plays at once, and a reload plays it where it was', async () => {
  // Tab, down to SETS (the third entry), Space; down from CLASSIC to
  // EXPERT, Space.
  const choose = ['PANEL', 'DOWN', 'DOWN', 'GRAB', 'DOWN', 'GRAB'];
  const desktop = desktopFrames(buttonScript(choose) + 'frame expert.bmp\npress 8\nrelease 8\nwait 400\n' +
                                'frame won.bmp\nquit\n');
  const classic = desktopFrames('frame first.bmp\nquit\n');
  assert.notEqual(differences(canvasPixelsOf(classic['first.bmp']), desktop['expert.bmp'], (x, y) => !inHud(x, y)),
                  '', 'another board');
  const page = await visit();
  await settled(page);
  const status = () => page.evaluate(() => document.getElementById('status').textContent);
  await pressKeys(page, ['Tab', 'ArrowDown', 'ArrowDown', 'Space', 'ArrowDown', 'Space']);
  assert.equal(differences(await canvasPixels(page), desktop['expert.bmp']), '', 'the expert set\'s first stage');
  assert.equal(await status(), 'Twinfall \u2014 EXPERT 1/60');
  await until(page, () => window.twinfallStored.includes('/save/twinfall.ini'), 5000);
  // H plays the stage's solution to the win: expert's stage 2 is reached.
  await page.keyboard.press('KeyH');
  await until(page, () => document.getElementById('status').textContent.endsWith('EXPERT 2/60'));
  await until(page, () => window.twinfallStored.includes('/save/progress-expert.txt'), 5000);
  await settled(page);
  assert.equal(differences(await canvasPixels(page), desktop['won.bmp']), '', 'expert\'s stage 2 after the shown win');
  await page.reload();
  await settled(page);
  assert.equal(await status(), 'Twinfall \u2014 EXPERT 2/60');
  // (the desktop started with the same choice and progress)
  const again = desktopFrames('frame again.bmp\nquit\n', { keyHelpShown: true, settingsAdded: 'set = expert\n',
                                                             files: { 'progress/expert.txt': '1\n' } });
  assert.equal(differences(await canvasPixels(page), again['again.bmp']), '', 'expert\'s stage 2 again');
  await page.browserContext().close();
});

test('Escape ends the game with a message, and Enter starts it again', async () => {
  const page = await visit();
  await settled(page);
  assert.equal(await page.$eval('#end', (e) => e.hidden), true);
  await page.keyboard.press('Escape');
  await until(page, () => !document.getElementById('end').hidden, 5000);
  assert.match(await page.$eval('#end-message', (e) => e.textContent), /ended/);
  await shot(page, 'ended.png');
  assert.ok(page.consoleLines.some((l) => l.includes('SDL_Quit')), 'the exit hook ran');
  await Promise.all([page.waitForNavigation(), page.keyboard.press('Enter')]);
  await settled(page);
  assert.equal(await page.$eval('#end', (e) => e.hidden), true);
  await page.browserContext().close();
});

// The page served with one of the test packages instead of the game's files.
async function withPackage(name, body) {
  const dir = tempDir(name);
  for (const f of ['index.html', 'page.js', 'gamepad.js', 'twinfall.js', 'twinfall.wasm']) copyFileSync(join(PAGE, f), join(dir, f));
  for (const f of ['twinfall.data', 'twinfall-data.js']) copyFileSync(join(WEB, 'test-packages', name, f), join(dir, f));
  const served = await serve(dir);
  try {
    await body(served.url);
  } finally {
    served.close();
  }
}

test('a data file that cannot be read ends the game after the title\'s pause, with the message', async () => {
  await withPackage('missing-stage', async (url) => {
    const page = await visit(url);
    await until(page, () => window.twinfallTrace.some((e) => e[0] === 'flip'));
    await sleep(1500);  // past the title's moment, inside the 3 s pause
    assert.equal(await page.$eval('#end', (e) => e.hidden), true, 'ended before the pause');
    assert.equal(differences(await canvasPixels(page), rgbOf(join(SOURCE, 'data/title.bmp'))), '', 'the title');
    await until(page, () => !document.getElementById('end').hidden, 10000);
    assert.match(await page.$eval('#end-message', (e) => e.textContent), /ended/);
    assert.equal(await traced(page, 'delay', 3000), 1);
    await page.browserContext().close();
  });
});

test('without its title the game starts on a black screen and plays, as on the desktop', async () => {
  const desktop = desktopFrames('frame first.bmp\nquit\n');
  await withPackage('missing-title', async (url) => {
    const page = await visit(url);
    await until(page, () => window.twinfallTrace.some((e) => e[0] === 'flip'));
    const black = Buffer.alloc(WIDTH * HEIGHT * 3);
    assert.equal(differences(await canvasPixels(page), black), '', 'an opaque black screen');
    await settled(page);
    assert.equal(differences(await canvasPixels(page), desktop['first.bmp']), '', 'the first board');
    assert.ok(!page.consoleLines.some((l) => l.startsWith('pageerror')), page.consoleLines.join('\n'));
    await page.browserContext().close();
  });
});

test('at rest the page uses little processor time', async () => {
  const page = await visit();
  await settled(page);
  const metrics = await pageMetrics(page);
  const a = await metrics();
  await sleep(3000);
  const b = await metrics();
  const share = (b.TaskDuration - a.TaskDuration) / (b.Timestamp - a.Timestamp);
  // Measured about 0.1 %; a busy loop would take the whole core.
  assert.ok(share < 0.25, `the page's main thread was busy ${(100 * share).toFixed(1)} % of the time at rest`);
  assert.equal(await traced(page, 'flip'), 3, 'flipped at rest');
  await page.browserContext().close();
});
