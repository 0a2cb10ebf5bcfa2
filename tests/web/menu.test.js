// The page loads and shows the game's menu, drawn by WebGL 2 in headless Chromium.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { serve, launch, openGame, waitFor, decodePng, shareInBox } = require('./harness');

test('The page loads with its bytes counted and shows the menu with its title and Start button', async (t) => {
  const server = await serve();
  const browser = await launch();
  t.after(async () => { await browser.close(); server.stop(); });
  const started = Date.now();
  const game = await openGame(browser, server.url, ['--seed', '3']);
  // The loop has run a second's worth of passes: the menu's entrance is over.
  await waitFor(game, () => (window.Module && Module.tilefallPasses) >= 60, 60, 'sixty passes of the loop');
  const firstFrames = (Date.now() - started) / 1000;
  const page = await game.page.evaluate(() => ({ stage: tilefallPage.stage, loaded: tilefallPage.loaded,
    total: tilefallPage.total, errors: tilefallPage.errors, canvas: [Module.canvas.width, Module.canvas.height] }));
  assert.equal(page.stage, 'running', game.log.join('\n'));
  assert.deepEqual(page.errors, [], game.log.join('\n'));
  assert.ok(page.total > 1e6 && page.loaded === page.total, `the data file was counted: ${page.loaded} of ${page.total}`);
  // The canvas is the whole phone-shaped page at its pixel ratio of 1.
  assert.deepEqual(page.canvas, [540, 960]);

  const shot = await decodePng(game.page, await game.page.screenshot({ type: 'png' }));
  // The button's yellow, and the lighter yellow of the shine that sweeps across it.
  const yellow = (r, g, b) => r > 200 && g > 150 && r - b > 60;
  const ink = (r, g, b) => r < 60 && g < 60 && b < 90;
  const start = shareInBox(shot, [0.25, 0.81, 0.75, 0.89], yellow);
  const title = shareInBox(shot, [0.25, 0.19, 0.75, 0.29], ink);
  const elsewhere = shareInBox(shot, [0.25, 0.19, 0.75, 0.29], yellow);
  console.log(`menu: ${firstFrames.toFixed(1)} s to sixty passes; Start box ${(100 * start).toFixed(0)} % yellow, ` +
              `title box ${(100 * title).toFixed(0)} % ink`);
  assert.ok(start > 0.5, `the Start button fills its box (${start})`);
  assert.ok(title > 0.05 && title < 0.6, `the title's letters show (${title})`);
  assert.ok(elsewhere < 0.05, `the title's box is not the button's colour (${elsewhere})`);
});

// The canvas, as SDL sizes it for the engine's drawable: a phone's whole screen at the device's
// pixel ratio, and on a wide desktop window a portrait column of the window's height.
const screens = [
  { name: 'a phone at a ratio of 3', width: 390, height: 844, scale: 3, canvas: [1170, 2532], left: 0 },
  { name: 'a large phone at a ratio of 2', width: 540, height: 960, scale: 2, canvas: [1080, 1920], left: 0 },
  { name: 'a wide desktop window', width: 1280, height: 800, scale: 1, canvas: [600, 800], left: 340 },
];
for (const s of screens) {
  test(`The canvas is sized for ${s.name}`, async (t) => {
    const server = await serve();
    const browser = await launch();
    t.after(async () => { await browser.close(); server.stop(); });
    const game = await openGame(browser, server.url, ['--seed', '3', '--ads', 'off'], s);
    await waitFor(game, () => (window.Module && Module.tilefallPasses) >= 30, 60, 'thirty passes of the loop');
    const got = await game.page.evaluate(() => {
      const r = Module.canvas.getBoundingClientRect();
      return { canvas: [Module.canvas.width, Module.canvas.height], left: Math.round(r.left) };
    });
    assert.deepEqual(got, { canvas: s.canvas, left: s.left });
  });
}
