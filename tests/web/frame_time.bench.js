// Prints what a battle frame costs the page's thread in headless Chromium: the main loop's passes
// (the game's frame, its interface and the WebGL calls, not SwiftShader's drawing, which runs in
// the GPU process) over 300 frames of a seeded battle that the fair autopilot plays, at 540x960.
//   node tests/web/frame_time.bench.js [GAME ARGUMENTS...]   (after scripts/web.sh --build-only)
'use strict';
const { serve, launch, openGame, waitFor } = require('./harness');

(async () => {
  const server = await serve();
  const browser = await launch();
  try {
    const opened = Date.now();
    const game = await openGame(browser, server.url, ['--scene', 'SampleScene', '--seed', '5', '--autopilot', 'fair',
                                                      '--ads', 'off', '--language', 'English',
                                                      ...process.argv.slice(2)]);
    await waitFor(game, () => (window.Module && Module.tilefallPasses) >= 1, 60, 'the first pass');
    const first = (Date.now() - opened) / 1000;
    await waitFor(game, () => Module.tilefallPasses >= 420, 120, '420 passes');
    const times = (await game.page.evaluate(() => Module.tilefallPassMs.slice(-300))).sort((a, b) => a - b);
    const at = (q) => times[Math.min(times.length - 1, Math.floor(q * times.length))];
    const rate = await game.page.evaluate(async () => {
      const n0 = Module.tilefallPasses, t0 = performance.now();
      await new Promise((r) => setTimeout(r, 2000));
      return (Module.tilefallPasses - n0) / ((performance.now() - t0) / 1000);
    });
    console.log(`first pass ${first.toFixed(2)} s after the page opened; a battle pass on the page's thread: ` +
                `median ${at(0.5).toFixed(2)} ms, p90 ${at(0.9).toFixed(2)} ms, p99 ${at(0.99).toFixed(2)} ms ` +
                `(300 passes); ${rate.toFixed(1)} passes a second with SwiftShader drawing`);
  } finally {
    await browser.close();
    server.stop();
  }
})().catch((e) => { console.error(e); process.exit(1); });
