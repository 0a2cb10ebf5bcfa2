// Touch in a battle as on a phone: the joystick follows the finger that pressed it, through SDL's
// finger events, and keeps following it while a second finger comes and goes. What shows it is the
// floor: the camera follows the player, so the checkered tiles slide left while the player walks
// right and stay (but for a bot's push) while it stands.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { serve, launch, openGame, waitFor, decodePng } = require('./harness');

let server, browser;
test.before(async () => { server = await serve(); browser = await launch(); });
test.after(async () => { await browser.close(); server.stop(); });

// How far the floor slid sideways between two pictures, in pixels (to the left below zero): the
// shift of a band across the screen's middle that best lays the first picture on the second.
function floorShift(a, b) {
  const y0 = Math.floor(0.3 * a.height), y1 = Math.floor(0.45 * a.height);
  const grey = (img, x, y) => { const i = 4 * (y * img.width + x); return img.rgba[i] + img.rgba[i + 1] + img.rgba[i + 2]; };
  let best = 0, bestCost = Infinity;
  for (let dx = -160; dx <= 160; dx += 2) {
    let cost = 0, n = 0;
    for (let y = y0; y < y1; y += 2)
      for (let x = 162; x < a.width - 162; x += 2) {
        cost += Math.abs(grey(a, x, y) - grey(b, x + dx, y));
        ++n;
      }
    if (cost / n < bestCost) { bestCost = cost / n; best = dx; }
  }
  return best;
}

async function passesFromNow(game, n) {
  const target = (await game.page.evaluate(() => Module.tilefallPasses)) + n;
  await waitFor(game, (t) => Module.tilefallPasses >= t, 30, `${n} more passes`, target);
}

async function picture(game) { return decodePng(game.page, await game.page.screenshot({ type: 'png' })); }

const joystick = { x: 270, y: 760 };
const held = { x: 350, y: 760, id: 1 };  // the joystick's finger, dragged to the right
const cases = [
  { name: 'With no finger on the screen the player stands and the floor stays', touches: [], moves: false },
  { name: 'A finger that presses and drags the joystick moves the player', moves: true,
    touches: [['touchStart', [{ ...joystick, id: 1 }]], ['touchMove', [held]]] },
  { name: 'The joystick keeps following its finger while a second finger comes and goes', moves: true,
    touches: [['touchStart', [{ ...joystick, id: 1 }]], ['touchMove', [held]],
              ['touchStart', [held, { x: 470, y: 300, id: 2 }]], ['touchEnd', [{ x: 470, y: 300, id: 2 }]]] },
];

for (const c of cases) {
  test(c.name, async () => {
    const game = await openGame(browser, server.url, ['--scene', 'SampleScene', '--seed', '5', '--ads', 'off',
                                                      '--language', 'English']);
    // Past the battle's count-down, after which the player may move.
    await waitFor(game, () => (window.Module && Module.tilefallPasses) >= 300, 60, 'three hundred passes');
    const cdp = await game.page.createCDPSession();
    for (const [type, touchPoints] of c.touches) {
      await cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
      await passesFromNow(game, 3);
    }
    await passesFromNow(game, 10);
    const before = await picture(game);
    await passesFromNow(game, 40);
    const after = await picture(game);
    const shift = floorShift(before, after);
    console.log(`${c.name}: the floor slid ${shift} px`);
    // Steered to the right, the player walks right and the floor slides left under the camera.
    if (c.moves) assert.ok(shift <= -20, `the floor slides left under a player walking right (${shift} px)`);
    else assert.ok(Math.abs(shift) <= 12, `the floor stays (${shift} px)`);
    assert.deepEqual(await game.page.evaluate(() => tilefallPage.errors), []);
    await game.page.close();
  });
}
