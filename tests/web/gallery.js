// Draws the gallery's browser pictures: the menu and a battle at 5 s as the browser build draws
// them (WebGL 2 on SwiftShader, 540x960, seed 7 on a fresh profile), taken with the game's own
// --screenshot and read back from the module's file system.
//   node tests/web/gallery.js [OUTPUT_DIR]      (after scripts/web.sh --build-only; default docs/screenshots)
'use strict';
const fs = require('node:fs');
const path = require('node:path');
const { root, serve, launch, openGame, waitFor } = require('./harness');

const pictures = [
  { name: 'web_menu', scene: 'Main', frames: 150 },
  { name: 'web_battle', scene: 'SampleScene', frames: 300 },
];

(async () => {
  const out = path.resolve(process.argv[2] || path.join(root, 'docs', 'screenshots'));
  fs.mkdirSync(out, { recursive: true });
  const server = await serve();
  const browser = await launch();
  try {
    for (const p of pictures) {
      const file = `/tmp/${p.name}.png`;
      const game = await openGame(browser, server.url,
                                  ['--screenshot', file, '--frames', String(p.frames), '--seed', '7', '--scene', p.scene,
                                   '--size', '540x960', '--language', 'English', '--ads', 'off',
                                   '--settings-dir', `/tmp/${p.name}-settings`]);
      await waitFor(game, (f) => tilefallPage.lines.some((l) => l.startsWith(`Wrote ${f}`)), 120, `the ${p.name} picture`,
                    file);
      const bytes = Buffer.from(await game.page.evaluate((f) => Array.from(Module.FS.readFile(f)), file));
      fs.writeFileSync(path.join(out, `${p.name}.png`), bytes);
      console.log(path.join(out, `${p.name}.png`));
      await game.page.close();
    }
  } finally {
    await browser.close();
    server.stop();
  }
})().catch((e) => {
  console.error(e.message);
  process.exit(1);
});
