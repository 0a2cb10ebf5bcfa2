// The browser's game as a player meets it, in Debian's Chromium (headless, SwiftShader): settings
// that survive a reload and a closed tab while a second tab saves nothing, the browser's back
// button and a hidden page pausing the battle, a battle played by touch on the joystick to its
// end screen, links opened in a new tab, and a second visit served by the service worker with the
// network off. Every wait is on a condition with a time limit. The page is read and steered
// through its driver (window.tilefall.driver), as the desktop tests read and steer the game.
//
//   node tests/web/services_test.js [build/web]
"use strict";

const { spawn } = require("child_process");
const fs = require("fs");
const net = require("net");
const os = require("os");
const path = require("path");
const puppeteer = require("puppeteer-core");

const root = path.resolve(__dirname, "..", "..");
const site = path.resolve(process.argv[2] || path.join(root, "build", "web"));
const chromium = process.env.TILEFALL_CHROMIUM || "/usr/bin/chromium";
// The menu without the app-open ad over it, and one seed, so that every run plays alike.
const ARGS = "?args=" + encodeURIComponent("--seed 5 --ads off");

// --- the harness ---------------------------------------------------------------------------------

function freePort() {
  return new Promise((resolve, reject) => {
    const s = net.createServer();
    s.listen(0, "127.0.0.1", () => {
      const { port } = s.address();
      s.close(() => resolve(port));
    });
    s.on("error", reject);
  });
}

async function waitFor(what, seconds, check) {
  const limit = Date.now() + seconds * 1000;
  let last;
  for (;;) {
    try {
      last = await check();
      if (last) return last;
    } catch (e) {
      last = e;
    }
    if (Date.now() > limit) throw new Error(`timed out after ${seconds} s waiting for ${what} (last: ${last})`);
    await new Promise((r) => setTimeout(r, 50));
  }
}

// One driver request on the page; the reply's value, or a thrown error with the reply.
async function ask(page, request) {
  const line = await page.evaluate((l) => window.tilefall.driver(l), JSON.stringify(request));
  const reply = JSON.parse(line);
  if (!reply.ok) throw new Error(`${JSON.stringify(request)} -> ${line}`);
  return reply.value;
}

async function open(page, url) {
  await page.goto(url, { waitUntil: "load" });
  return gameReady(page);
}

// The page's game answers its driver and shows the menu.
async function gameReady(page) {
  await waitFor("the page's driver", 60, () =>
    page.evaluate(() => !!(window.tilefall && typeof window.tilefall.driver === "function"))
  );
  await waitFor("the menu", 30, async () => (await ask(page, { cmd: "find", name: "NameField" })).length > 0);
}

async function shown(page, name) {
  const found = await ask(page, { cmd: "find", name });
  return found.some((o) => o.shown);
}

async function storageSettled(page) {
  await waitFor("the settings to reach the browser's storage", 20, () =>
    page.evaluate(() => !!window.Module && !!Module.tilefallStorage && !Module.tilefallStorage.pending())
  );
}

async function nameFieldPath(page) {
  return (await ask(page, { cmd: "find", name: "NameField" }))[0].path;
}

// Canvas reference pixels (1080 by 1920, y up) to the page's CSS pixels.
async function toPage(page, x, y) {
  const r = await page.evaluate(() => {
    const b = document.getElementById("canvas").getBoundingClientRect();
    return { left: b.left, top: b.top, width: b.width, height: b.height };
  });
  return { x: r.left + (x / 1080) * r.width, y: r.top + (1 - y / 1920) * r.height };
}

// Into a battle the way a player goes: the start button.
async function startBattle(page) {
  await waitFor("the start button to take a tap", 20, async () => {
    const reply = JSON.parse(
      await page.evaluate((l) => window.tilefall.driver(l), JSON.stringify({ cmd: "click", path: "MenuCanvas/StartButton" }))
    );
    return reply.ok;
  });
  await waitFor("the battle's joystick", 30, async () => (await ask(page, { cmd: "find", name: "Player" })).length > 0);
  // The countdown runs on the page's own frames.
  await waitFor("the countdown to end", 60, async () => {
    const t = await ask(page, { cmd: "step", frames: 0 });
    return t.time > 4.5;
  });
}

const tests = [];
function test(name, body) {
  tests.push({ name, body });
}

// --- the tests -----------------------------------------------------------------------------------

test("SettingsSurviveAReloadAndAClosedTabAndASecondTabReadsThemButSavesNothing", async ({ browser, url }) => {
  const first = await browser.newPage();
  await open(first, url);
  await ask(first, { cmd: "type", path: await nameFieldPath(first), text: "Webby" });
  await ask(first, { cmd: "step", frames: 2 });
  const written = await ask(first, { cmd: "settings" });
  if (written.PlayerName !== "Webby") throw new Error(`the menu did not store the name: ${JSON.stringify(written)}`);
  await storageSettled(first);

  await first.reload({ waitUntil: "load" });
  await gameReady(first);
  const reloaded = await ask(first, { cmd: "settings" });
  if (reloaded.PlayerName !== "Webby") throw new Error(`a reload lost the name: ${JSON.stringify(reloaded)}`);

  // A second tab while the first one runs: it reads, plays on its own changes and writes nothing.
  const second = await browser.newPage();
  await open(second, url);
  if ((await ask(second, { cmd: "settings" })).PlayerName !== "Webby") throw new Error("the second tab did not read the name");
  const writer = await second.evaluate(() => Module.tilefallStorage.writer);
  if (writer) throw new Error("the second tab took the settings' lock while the first held it");
  await ask(second, { cmd: "type", path: await nameFieldPath(second), text: "Other" });
  await ask(second, { cmd: "step", frames: 2 });
  const own = await ask(second, { cmd: "settings" });
  if (own.PlayerName !== "Other") throw new Error(`the second tab's own change: ${JSON.stringify(own)}`);
  const told = await second.evaluate(() => (window.tilefallPage ? window.tilefallPage.lines : []).join("\n"));
  if (!/saves no changes/.test(told)) throw new Error(`the second tab did not say that it saves nothing: ${told}`);
  await second.close();

  // Both tabs closed: a new one reads what the writer left, not the reader's change.
  await first.close();
  const third = await browser.newPage();
  await open(third, url);
  const after = await ask(third, { cmd: "settings" });
  if (after.PlayerName !== "Webby") throw new Error(`after closing the tabs: ${JSON.stringify(after)}`);
  if (!(await third.evaluate(() => Module.tilefallStorage.writer))) throw new Error("the lock did not go with its tabs");
  await third.close();
});

test("TheBrowsersBackPausesTheBattleAndASecondBackGoesOnWithoutLeavingThePage", async ({ browser, url }) => {
  const page = await browser.newPage();
  await open(page, url);
  await startBattle(page);
  const address = page.url();
  await page.goBack();
  const paused = await waitFor("the back button's pause", 20, async () => {
    const app = await ask(page, { cmd: "app" });
    return app.paused_by_player ? app : null;
  });
  if (paused.time_scale !== 0) throw new Error(`game time goes on under the pause: ${JSON.stringify(paused)}`);
  if (page.url() !== address) throw new Error(`back left the game: ${page.url()}`);
  await page.goBack();
  await waitFor("the second back to go on", 20, async () => !(await ask(page, { cmd: "app" })).paused_by_player);
  if (page.url() !== address) throw new Error(`the second back left the game: ${page.url()}`);
  await page.close();
});

test("AHiddenPagePausesTheBattleAndStopsItsTimeAndAVisibleOneGoesOn", async ({ browser, url }) => {
  const page = await browser.newPage();
  await open(page, url);
  await startBattle(page);
  // Another tab in front hides this one, as a phone's home button does.
  const other = await browser.newPage();
  await other.bringToFront();
  await waitFor("the page to be hidden", 20, () => page.evaluate(() => document.visibilityState === "hidden"));
  const away = await waitFor("the background's pause", 20, async () => {
    const app = await ask(page, { cmd: "app" });
    return app.background ? app : null;
  });
  if (away.time_scale !== 0) throw new Error(`game time goes on in the background: ${JSON.stringify(away)}`);
  await page.bringToFront();
  await waitFor("the page to be visible", 20, () => page.evaluate(() => document.visibilityState === "visible"));
  await waitFor("the game to go on", 20, async () => {
    const app = await ask(page, { cmd: "app" });
    return !app.background && app.time_scale > 0;
  });
  await other.close();
  await page.close();
});

test("ABattlePlayedByTouchOnTheJoystickEndsOnItsEndScreen", async ({ browser, url }) => {
  const page = await browser.newPage();
  await open(page, url);
  await startBattle(page);
  const start = (await ask(page, { cmd: "find", name: "Player" }))[0].position;
  // One hit ends this player's battle, so that the end comes soon: as the desktop tests set fields.
  await ask(page, { cmd: "set", path: "Player", component: "PlayerMovement", field: "HealthCount", value: 1 });
  const cdp = await page.target().createCDPSession();
  const touch = async (type, x, y) => {
    const p = await toPage(page, x, y);
    await cdp.send("Input.dispatchTouchEvent", {
      type,
      touchPoints: type === "touchEnd" ? [] : [{ x: p.x, y: p.y, id: 1, radiusX: 4, radiusY: 4, force: 1 }],
    });
  };
  await touch("touchStart", 540, 500);
  let steered = false;
  let ended = "";
  // Round and round on the joystick until the battle is decided.
  for (let k = 0; !ended && k < 2000; ++k) {
    const a = (k * Math.PI) / 24;
    await touch("touchMove", 540 + 200 * Math.cos(a), 500 + 200 * Math.sin(a));
    const joy = await ask(page, { cmd: "get", path: "Canvas", component: "JoyStick", field: "isPlayerMoving" });
    steered = steered || joy === true;
    if (k % 5 === 0) {
      if (await shown(page, "DeathPanel")) ended = "defeat";
      else if (await shown(page, "Victory")) ended = "victory";
    }
  }
  await touch("touchEnd", 540, 500);
  if (!steered) throw new Error("the touch never moved the joystick");
  if (!ended) throw new Error("the battle did not end");
  const end = (await ask(page, { cmd: "find", name: "Player" }))[0];
  const moved = end ? Math.hypot(end.position.x - start.x, end.position.z - start.z) : Infinity;
  if (!(moved > 0.5)) throw new Error(`the player did not move under the thumb (${moved})`);
  console.log(`#   the battle ended in a ${ended}`);
  await page.close();
});

test("AnHttpsLinkOpensInANewTabAndAnyOtherAddressIsRefusedWithALogLine", async ({ browser, url }) => {
  const page = await browser.newPage();
  await open(page, url);
  await page.evaluate(() => {
    window.tilefallOpened = [];
    const open = window.open;
    window.open = function (u, t) {
      window.tilefallOpened.push(String(u));
      return open.call(window, u, t);
    };
  });
  const before = (await browser.pages()).length;
  const button = (await ask(page, { cmd: "find", name: "BtnMoreGames" }))[0];
  await ask(page, { cmd: "click", path: button.path });
  const opened = await waitFor("the link's new tab", 20, () =>
    page.evaluate(() => window.tilefallOpened.slice()).then((o) => (o.length ? o : null))
  );
  if (!/^https:\/\/.+/.test(opened[0])) throw new Error(`the link opened ${opened[0]}`);
  await waitFor("a new tab", 20, async () => (await browser.pages()).length > before);
  const links = await ask(page, { cmd: "events", kinds: ["log"] });
  if (links.some((e) => /links: /.test(e.detail))) throw new Error(`the https link logged ${JSON.stringify(links)}`);

  // The same handler given a plain http or a javascript: address opens nothing and says why.
  const holder = (await ask(page, { cmd: "find", component: "MainSceneCanvasScriptHolder" }))[0].path;
  for (const address of ["http://example.com/tilefall", "javascript:alert(1)"]) {
    await ask(page, { cmd: "call", path: holder, component: "MainSceneCanvasScriptHolder", method: "LinkMeathd", args: [address] });
    await ask(page, { cmd: "step", frames: 1 });
    const said = await ask(page, { cmd: "events", kinds: ["log"] });
    if (!said.some((e) => e.detail.includes("links: refused to open") && e.detail.includes(address)))
      throw new Error(`${address} was not refused with a line: ${JSON.stringify(said)}`);
  }
  const all = await page.evaluate(() => window.tilefallOpened.slice());
  if (all.length !== 1) throw new Error(`only the https link may open a tab: ${JSON.stringify(all)}`);
  for (const p of await browser.pages()) if (p !== page) await p.close();
  await page.close();
});

test("TheServiceWorkerServesASecondVisitWithTheNetworkOff", async ({ browser, url }) => {
  const page = await browser.newPage();
  await open(page, url);
  const status = await waitFor("every file in the worker's cache", 60, async () => {
    const s = await page.evaluate(() => window.tilefall.offline.status());
    return s.cached === s.files && navigator ? s : null;
  });
  await waitFor("the worker to control the page", 20, () => page.evaluate(() => !!navigator.serviceWorker.controller).then((c) => c || page.reload().then(() => false)));
  await page.setOfflineMode(true);
  const fromWorker = [];
  page.on("response", (r) => fromWorker.push([r.url(), r.fromServiceWorker(), r.status()]));
  await page.reload({ waitUntil: "load" });
  await gameReady(page);
  const served = fromWorker.filter(([u]) => /tilefall\.(wasm|data|js)$/.test(u.split("?")[0]));
  if (served.length < 3 || !served.every(([, worker, code]) => worker && code === 200))
    throw new Error(`the second visit's files: ${JSON.stringify(fromWorker)}`);
  await startBattle(page);
  await page.setOfflineMode(false);
  console.log(`#   build ${status.build}: ${status.cached} files cached, ${served.length} game files served offline`);
  await page.close();
});

// --- the run -------------------------------------------------------------------------------------

async function main() {
  for (const f of ["index.html", "tilefall.js", "tilefall.wasm", "tilefall.data", "sw.js", "manifest.webmanifest"])
    if (!fs.existsSync(path.join(site, f))) throw new Error(`${site} has no ${f}: build it with scripts/web.sh --build-only`);
  const port = await freePort();
  const server = spawn("python3", [path.join(root, "scripts", "web_server.py"), "--dir", site, "--port", String(port), "--quiet"], {
    stdio: ["ignore", "ignore", "inherit"],
  });
  const url = `http://127.0.0.1:${port}/${ARGS}`;
  const profile = fs.mkdtempSync(path.join(os.tmpdir(), "tilefall-web-"));
  let browser;
  let failed = 0;
  try {
    await waitFor("the server", 20, () => new Promise((r) => {
      const c = net.connect(port, "127.0.0.1", () => { c.end(); r(true); });
      c.on("error", () => r(false));
    }));
    browser = await puppeteer.launch({
      executablePath: chromium,
      headless: "new",
      userDataDir: profile,
      args: [
        "--no-sandbox", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--autoplay-policy=user-gesture-required",
        // A link follows a tap that the driver gives, which a browser's own pop-up rule cannot see.
        "--disable-popup-blocking",
        // Nothing outside this machine is ever reached: a link's page has nowhere to load from.
        "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1",
      ],
    });
    for (const t of tests) {
      const began = Date.now();
      try {
        await t.body({ browser, url });
        console.log(`ok - ${t.name} (${((Date.now() - began) / 1000).toFixed(1)} s)`);
      } catch (e) {
        ++failed;
        console.log(`not ok - ${t.name} (${((Date.now() - began) / 1000).toFixed(1)} s)\n#   ${String(e.stack || e).split("\n").join("\n#   ")}`);
      }
    }
  } finally {
    if (browser) await browser.close();
    server.kill();
    fs.rmSync(profile, { recursive: true, force: true });
  }
  console.log(`${tests.length - failed} of ${tests.length} browser service tests passed`);
  process.exit(failed ? 1 : 0);
}

main().catch((e) => {
  console.error(e);
  process.exit(1);
});
