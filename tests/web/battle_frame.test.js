// A seeded battle frame drawn by the browser build (WebGL 2 on SwiftShader) is the picture that the
// desktop build draws of the same frame on OpenGL ES 3.0 (Mesa): the same world, the same renderer.
// Unlike the desktop's two contexts, which share Mesa's rasteriser (mean difference below 0.1), two
// rasterisers differ along edges and in rounding: measured here, a mean of 0.22 of 255 and 0.9 % of
// the pixels by more than 8. A world that went another way (a bot a step aside, another count-down
// figure) moves whole shapes, several times that.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');
const { root, serve, launch, openGame, waitFor, decodePng } = require('./harness');

// Two seconds into the battle of seed 5, past its count-down, on a fresh profile in English.
const frameArgs = ['--frames', '120', '--seed', '5', '--scene', 'SampleScene', '--size', '540x960',
                   '--language', 'English', '--ads', 'off'];

// The desktop build that draws the reference: the test command's debug build, else the release one.
function desktopGame() {
  if (process.env.TILEFALL_DESKTOP_GAME) return process.env.TILEFALL_DESKTOP_GAME;
  for (const preset of ['debug', 'release']) {
    const p = path.join(root, 'build', preset, 'app', 'tilefall');
    if (fs.existsSync(p)) return p;
  }
  return null;
}

function desktopPicture(file) {
  const game = desktopGame();
  assert.ok(game, 'no desktop build to compare with: build the debug preset (scripts/test.sh does)');
  assert.ok(process.env.DISPLAY, 'the desktop picture needs a display (scripts/test.sh starts Xvfb)');
  const settings = fs.mkdtempSync(path.join(os.tmpdir(), 'tilefall-web-settings-'));
  const run = spawnSync(game, ['--gles', '--screenshot', file, '--settings-dir', settings, ...frameArgs],
                        { encoding: 'utf8', timeout: 120000,
                          env: { ...process.env, ASAN_OPTIONS: 'detect_leaks=0' } });
  fs.rmSync(settings, { recursive: true, force: true });
  assert.equal(run.status, 0, `the desktop screenshot failed:\n${run.stdout}\n${run.stderr}`);
  return fs.readFileSync(file);
}

test('A seeded battle frame in the browser matches the desktop ES picture of the same frame', async (t) => {
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), 'tilefall-web-frame-'));
  const server = await serve();
  const browser = await launch();
  t.after(async () => { await browser.close(); server.stop(); fs.rmSync(dir, { recursive: true, force: true }); });

  const desktop = desktopPicture(path.join(dir, 'desktop.png'));
  const game = await openGame(browser, server.url,
                              ['--screenshot', '/tmp/frame.png', '--settings-dir', '/tmp/settings', ...frameArgs]);
  await waitFor(game, () => tilefallPage.lines.some((l) => l.startsWith('Wrote /tmp/frame.png')), 120,
                'the browser\'s screenshot');
  const web = Buffer.from(await game.page.evaluate(() => Array.from(Module.FS.readFile('/tmp/frame.png'))));
  fs.writeFileSync(path.join(os.tmpdir(), 'tilefall-web-frame.png'), web);

  const a = await decodePng(game.page, desktop);
  const b = await decodePng(game.page, web);
  assert.deepEqual([b.width, b.height], [a.width, a.height]);
  let sum = 0, worst = 0, visible = 0, unlikeCorner = 0;
  const pixels = a.width * a.height;
  for (let i = 0; i < pixels; ++i) {
    let d = 0;
    for (let c = 0; c < 3; ++c) {
      const e = Math.abs(a.rgba[4 * i + c] - b.rgba[4 * i + c]);
      sum += e;
      d = Math.max(d, e);
    }
    worst = Math.max(worst, d);
    if (d > 8) ++visible;
    let corner = 0;
    for (let c = 0; c < 3; ++c) corner = Math.max(corner, Math.abs(a.rgba[4 * i + c] - a.rgba[c]));
    if (corner > 30) ++unlikeCorner;
  }
  const mean = sum / (3 * pixels);
  console.log(`browser against desktop ES: mean channel difference ${mean.toFixed(4)} of 255, ` +
              `${(100 * visible / pixels).toFixed(3)} % of pixels differ by more than 8, largest ${worst}`);
  assert.ok(unlikeCorner > pixels / 4, 'the picture shows the battle, not a flat colour');
  assert.ok(mean < 0.6, `mean channel difference ${mean} of 255`);
  assert.ok(visible / pixels < 0.03, `${visible} of ${pixels} pixels differ by more than 8`);
});
