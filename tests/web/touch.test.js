// Touch in a battle as on a phone: the joystick follows the finger that pressed it, through SDL's
// finger events, and keeps following it while a second finger comes and goes; a desktop browser's
// arrow keys steer too. What shows it: a player steered right for a few seconds reaches the floor's
// right-hand edge, where the camera stops following and the sky shows beside the floor; one that
// nobody steers stays in the middle.
'use strict';
const test = require('node:test');
const assert = require('node:assert/strict');
const { serve, launch, openGame, waitFor, decodePng, shareInBox } = require('./harness');

let server, browser;
test.before(async () => { server = await serve(); browser = await launch(); });
test.after(async () => { await browser.close(); server.stop(); });

// The share of the screen's right-hand strip that shows the sky beyond the floor's edge.
function skyOnTheRight(img) {
  return shareInBox(img, [0.85, 0.3, 1.0, 0.7], (r, g, b) => b > 215 && r < 150 && g > 170);
}

async function passesFromNow(game, n) {
  const target = (await game.page.evaluate(() => Module.tilefallPasses)) + n;
  await waitFor(game, (t) => Module.tilefallPasses >= t, 30, `${n} more passes`, target);
}

// The battle's game time, from the driver on the page. The window plays at the page's own frame
// times (up to a third of a second each on a slow machine), so the test goes by game time, not by
// passes: the same moments of the battle on any machine.
async function gameTime(game) {
  const line = await game.page.evaluate((l) => window.tilefall.driver(l), JSON.stringify({ cmd: 'step', frames: 0 }));
  return JSON.parse(line).value.time;
}

async function untilGameTime(game, t) {
  for (;;) {
    if ((await gameTime(game)) >= t) return;
    await passesFromNow(game, 1);
  }
}

async function picture(game) { return decodePng(game.page, await game.page.screenshot({ type: 'png' })); }

// The window of the battle the test looks at, in game seconds since the scene began: after the
// count-down, and before the first ring of tiles falls.
const kStart = 5, kEnd = 10;
const joystick = { x: 270, y: 760 };
const held = { x: 350, y: 760, id: 1 };  // the joystick's finger, dragged to the right
const cases = [
  { name: 'With no finger on the screen the player stays in the middle of the floor', touches: [], moves: false },
  { name: 'A finger that presses and drags the joystick walks the player to the floor\'s edge', moves: true,
    touches: [['touchStart', [{ ...joystick, id: 1 }]], ['touchMove', [held]]] },
  { name: 'The joystick keeps following its finger while a second finger comes and goes', moves: true,
    touches: [['touchStart', [{ ...joystick, id: 1 }]], ['touchMove', [held]],
              ['touchStart', [held, { x: 470, y: 300, id: 2 }]], ['touchEnd', [{ x: 470, y: 300, id: 2 }]]] },
  // A desktop browser's keyboard steers as the desktop's does, once the player has clicked the game
  // (a window that lost the focus waits for a click, as on the desktop).
  { name: 'The right arrow key held on a desktop browser moves the player', moves: true, touches: [],
    click: { x: 270, y: 600 }, keys: ['ArrowRight'] },
];

for (const c of cases) {
  test(c.name, async () => {
    const game = await openGame(browser, server.url, ['--scene', 'SampleScene', '--seed', '5', '--ads', 'off',
                                                      '--language', 'English']);
    // Past the battle's count-down, after which the player may move.
    await waitFor(game, () => (window.Module && Module.tilefallPasses) >= 1 && !!window.tilefall, 60, 'the first pass');
    await untilGameTime(game, kStart);
    const before = skyOnTheRight(await picture(game));
    const cdp = await game.page.createCDPSession();
    for (const [type, touchPoints] of c.touches) {
      await cdp.send('Input.dispatchTouchEvent', { type, touchPoints });
      await passesFromNow(game, 3);
    }
    if (c.click) {
      await game.page.mouse.click(c.click.x, c.click.y);
      await passesFromNow(game, 3);
    }
    for (const key of c.keys || []) await game.page.keyboard.down(key);
    // A few seconds at the player's pace take it from the middle to the floor's right-hand edge,
    // where the camera stops and the sky shows beside the floor (and then off it). Looked for every
    // couple of passes, until the battle's clock reaches the end of the window.
    let after = 0;
    while (after <= 0.3 && (await gameTime(game)) < kEnd) {
      await passesFromNow(game, 2);
      after = Math.max(after, skyOnTheRight(await picture(game)));
    }
    for (const key of c.keys || []) await game.page.keyboard.up(key);
    console.log(`${c.name}: sky on the right ${(100 * before).toFixed(0)} % before, at most ${(100 * after).toFixed(0)} % after`);
    assert.ok(before < 0.05, `the battle starts in the middle of the floor (${before})`);
    if (c.moves) assert.ok(after > 0.3, `the player walked right to the floor's edge (${after})`);
    else assert.ok(after < 0.1, `the player stayed in the middle (${after})`);
    assert.deepEqual(await game.page.evaluate(() => tilefallPage.errors), []);
    await game.page.close();
  });
}
