// The page around the game: a touch or a click on the menu's Start button reaches the game through
// SDL's finger and mouse events (the phone's and the desktop's input paths), the browser's safe-area
// insets keep the interface clear of a notch, and a browser without WebGL 2 gets a plain message
// instead of a blank page.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { serve, launch, openGame, waitFor, decodePng, shareInBox } = require('./harness');

let server, browser;
test.before(async () => { server = await serve(); browser = await launch(); });
test.after(async () => { await browser.close(); server.stop(); });

// The Start button's box, in fractions of the page, and its yellow (the shine's lighter one too).
const startBox = [0.25, 0.81, 0.75, 0.89];
const yellow = (r, g, b) => r > 200 && g > 150 && r - b > 60;

async function startShare(game) {
  return shareInBox(await decodePng(game.page, await game.page.screenshot({ type: 'png' })), startBox, yellow);
}

// The page's touch and mouse events as Chrome's DevTools send them: a finger (touch id 1), or the
// left mouse button, pressed and let go at one point of the page.
const presses = [
  { name: 'a finger', press: async (page, x, y) => {
      const cdp = await page.createCDPSession();
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchStart', touchPoints: [{ x, y, id: 1 }] });
      await cdp.send('Input.dispatchTouchEvent', { type: 'touchEnd', touchPoints: [] });
    } },
  { name: 'the mouse', press: async (page, x, y) => {
      await page.mouse.move(x, y);
      await page.mouse.down();
      await page.mouse.up();
    } },
];

for (const { name, press } of presses) {
  test(`Start pressed with ${name} leaves the menu for the battle`, async () => {
    const game = await openGame(browser, server.url, ['--seed', '3', '--ads', 'off', '--language', 'English']);
    await waitFor(game, () => (window.Module && Module.tilefallPasses) >= 90, 60, 'ninety passes of the loop');
    assert.ok(await startShare(game) > 0.5, 'the menu shows its Start button before the press');
    await press(game.page, 270, 815);
    // The battle's scene replaces the menu within a few seconds of the press.
    const deadline = Date.now() + 20000;
    let share = 1;
    while (Date.now() < deadline && (share = await startShare(game)) > 0.1)
      await game.page.waitForFunction((n) => Module.tilefallPasses > n, { timeout: 20000 },
                                      await game.page.evaluate(() => Module.tilefallPasses + 10));
    assert.ok(share <= 0.1, `the Start button is still there after the press (${share}); the page said:\n${game.log.join('\n')}`);
    assert.deepEqual(await game.page.evaluate(() => tilefallPage.errors), []);
    await game.page.close();
  });
}

// The first row from the top that the menu's dark top panel fills across most of the page.
async function panelTop(game) {
  const shot = await decodePng(game.page, await game.page.screenshot({ type: 'png' }));
  const x0 = Math.floor(0.1 * shot.width), x1 = Math.floor(0.9 * shot.width);
  for (let y = 0; y < shot.height / 3; ++y) {
    let dark = 0;
    for (let x = x0; x < x1; ++x) {
      const i = 4 * (y * shot.width + x);
      if (shot.rgba[i] < 70 && shot.rgba[i + 1] < 70 && shot.rgba[i + 2] < 70) ++dark;
    }
    if (dark >= (x1 - x0) / 2) return y;
  }
  return -1;
}

test('The browser\'s safe-area insets move the menu\'s top panel below a notch', async () => {
  const tops = [];
  for (const top of [0, 60]) {
    // What a phone with a notch reports through CSS env(safe-area-inset-top).
    const notch = async (page) => (await page.createCDPSession()).send('Emulation.setSafeAreaInsetsOverride',
                                                                      { insets: { top, bottom: 0, left: 0, right: 0 } });
    const game = await openGame(browser, server.url, ['--seed', '3', '--ads', 'off', '--language', 'English'],
                                { before: notch });
    await waitFor(game, () => (window.Module && Module.tilefallPasses) >= 90, 60, 'ninety passes of the loop');
    const handed = await game.page.evaluate(() => tilefallPage.insets);
    assert.deepEqual(handed, [0, top, 0, 0], 'the page hands the engine the inset in canvas pixels');
    tops.push(await panelTop(game));
    await game.page.close();
  }
  console.log(`safe area: the top panel starts at row ${tops[0]} without an inset, ${tops[1]} under a 60 px one`);
  assert.ok(tops[0] >= 0 && tops[0] < 60, `the panel is near the top without an inset (row ${tops[0]})`);
  // The interface also shrinks a little to fit the shorter safe area, so its margin above the panel
  // does too: the panel moves down by about the inset.
  assert.ok(Math.abs(tops[1] - tops[0] - 60) <= 10, `the panel moves down by the inset (${tops[0]} to ${tops[1]})`);
});

test('A browser without WebGL 2 is told so in words, and the game is not loaded', async () => {
  const page = await browser.newPage();
  await page.evaluateOnNewDocument(() => {
    const real = HTMLCanvasElement.prototype.getContext;
    HTMLCanvasElement.prototype.getContext = function (kind, ...rest) {
      return kind === 'webgl2' ? null : real.call(this, kind, ...rest);
    };
  });
  await page.goto(server.url);
  await page.waitForFunction(() => window.tilefallPage && tilefallPage.stage === 'failed', { timeout: 10000 });
  const shown = await page.evaluate(() => ({
    text: document.getElementById('message').textContent,
    visible: getComputedStyle(document.getElementById('message')).display !== 'none',
    script: !!document.querySelector('script[src="tilefall.js"]'),
  }));
  assert.ok(shown.visible);
  assert.match(shown.text, /needs WebGL 2/);
  assert.equal(shown.script, false, 'the module is not fetched for nothing');
  await page.close();
});
