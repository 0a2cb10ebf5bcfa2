// The page around the game: a touch or a click on the menu's Start button reaches the game through
// SDL's finger and mouse events (the phone's and the desktop's input paths), and a browser without
// WebGL 2 gets a plain message instead of a blank page.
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
