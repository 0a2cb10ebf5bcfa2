// The browser's game as a player meets it, in Debian's Chromium (headless, SwiftShader): settings
// that survive a reload and a closed tab while a second tab saves nothing, the browser's back
// button and a hidden page pausing the battle, a battle played by touch on the joystick to its
// end screen, links opened in a new tab, and a second visit served by the service worker with the
// network off. Every wait is on a condition with a time limit. The page is read and steered
// through its driver (window.tilefall.driver), as the desktop tests read and steer the game.
//
//   node --test tests/web/services.test.js
"use strict";

const { after, before, test } = require("node:test");
const fs = require("node:fs");
const os = require("node:os");
const path = require("node:path");
const puppeteer = require("puppeteer-core");
const { serve, webDir } = require("./harness");

const chromium = process.env.TILEFALL_CHROMIUM || "/usr/bin/chromium";
// The menu without the app-open ad over it, and one seed, so that every run plays alike.
const ARGS = "?args=" + encodeURIComponent("--seed 5 --ads off");

// --- the harness ---------------------------------------------------------------------------------

// What a check gives while its condition does not hold yet, with what it saw for the message.
class NotYet {
  constructor(seen) {
    this.seen = seen;
  }
  toString() {
    return JSON.stringify(this.seen);
  }
}

// Runs `check` until it gives a true value other than a NotYet, at most `seconds`.
async function waitFor(what, seconds, check) {
  const limit = Date.now() + seconds * 1000;
  let last;
  for (;;) {
    try {
      last = await check();
      if (last && !(last instanceof NotYet)) return last;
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

// A phone-shaped tab of 540 by 960 CSS pixels with touch, as the other browser tests open.
async function newTab(browser) {
  const page = await browser.newPage();
  await page.setViewport({ width: 540, height: 960, deviceScaleFactor: 1, hasTouch: true, isMobile: false });
  return page;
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

// Taps a button through the driver as a finger would, once the screen takes taps (a screen that
// has just appeared takes none for half a second).
async function tap(page, path) {
  await waitFor(`a tap on ${path}`, 20, async () => {
    const line = await page.evaluate((l) => window.tilefall.driver(l), JSON.stringify({ cmd: "click", path }));
    const reply = JSON.parse(line);
    if (!reply.ok && !/take no tap/.test(reply.error)) throw new Error(line);
    return reply.ok;
  });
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
  await tap(page, "MenuCanvas/StartButton");
  await waitFor("the battle's joystick", 30, async () => (await ask(page, { cmd: "find", name: "Player" })).length > 0);
  // The countdown runs on the page's own frames.
  await waitFor("the countdown to end", 60, async () => {
    const t = await ask(page, { cmd: "step", frames: 0 });
    return t.time > 4.5;
  });
}

// One browser for the whole file, so that its tabs share the browser's storage as a player's do.
const session = {};
before(async () => {
  for (const f of ["index.html", "tilefall.js", "tilefall.wasm", "tilefall.data", "sw.js", "manifest.webmanifest"])
    if (!fs.existsSync(path.join(webDir, f))) throw new Error(`${webDir} has no ${f}: build it with scripts/web.sh --build-only`);
  session.server = await serve();
  session.url = session.server.url + ARGS;
  session.browser = await puppeteer.launch({
    executablePath: chromium,
    headless: true,
    args: [
      "--headless=new", "--use-angle=swiftshader", "--enable-unsafe-swiftshader", "--no-sandbox",
      "--disable-dev-shm-usage", "--no-first-run", "--mute-audio",
      // A link follows a tap that the driver gives, which the browser's own pop-up rule cannot see.
      "--disable-popup-blocking",
      // Nothing outside this machine is ever reached: a link's page has nowhere to load from.
      "--host-resolver-rules=MAP * ~NOTFOUND, EXCLUDE 127.0.0.1",
    ],
  });
});
after(async () => {
  if (session.browser) await session.browser.close();
  if (session.server) session.server.stop();
});

// --- the tests -----------------------------------------------------------------------------------

test("Settings survive a reload and closed tabs, and a second tab reads them but saves nothing", async () => {
  const { browser, url } = session;
  const first = await newTab(browser);
  await open(first, url);
  const before = (await ask(first, { cmd: "settings" })).PlayerName || "";
  await ask(first, { cmd: "type", path: await nameFieldPath(first), text: "Web" });
  await ask(first, { cmd: "step", frames: 2 });
  const written = await ask(first, { cmd: "settings" });
  const name = written.PlayerName;
  if (!name || name === before || !name.includes("Web")) throw new Error(`the menu did not store the name: ${JSON.stringify(written)}`);
  await storageSettled(first);

  await first.reload({ waitUntil: "load" });
  await gameReady(first);
  const reloaded = await ask(first, { cmd: "settings" });
  if (reloaded.PlayerName !== name) throw new Error(`a reload lost the name: ${JSON.stringify(reloaded)}`);

  // A second tab while the first one runs: it reads, plays on its own changes and writes nothing.
  const second = await newTab(browser);
  await open(second, url);
  if ((await ask(second, { cmd: "settings" })).PlayerName !== name) throw new Error("the second tab did not read the name");
  const writer = await second.evaluate(() => Module.tilefallStorage.writer);
  if (writer) throw new Error("the second tab took the settings' lock while the first held it");
  await ask(second, { cmd: "type", path: await nameFieldPath(second), text: "X" });
  await ask(second, { cmd: "step", frames: 2 });
  const own = await ask(second, { cmd: "settings" });
  if (own.PlayerName === name) throw new Error(`the second tab's own change: ${JSON.stringify(own)}`);
  const told = await second.evaluate(() => (window.tilefallPage ? window.tilefallPage.lines : []).join("\n"));
  if (!/saves no changes/.test(told)) throw new Error(`the second tab did not say that it saves nothing: ${told}`);
  await second.close();

  // Both tabs closed: a new one reads what the writer left, not the reader's change.
  await first.close();
  const third = await newTab(browser);
  await open(third, url);
  const after = await ask(third, { cmd: "settings" });
  if (after.PlayerName !== name) throw new Error(`after closing the tabs: ${JSON.stringify(after)}`);
  if (!(await third.evaluate(() => Module.tilefallStorage.writer))) throw new Error("the lock did not go with its tabs");
  await third.close();
});

test("A tab whose browser's storage cannot be read saves nothing and leaves the stored settings alone", async () => {
  const { browser, url } = session;
  const reader = await newTab(browser);
  await open(reader, url);
  const stored = (await ask(reader, { cmd: "settings" })).PlayerName;
  await reader.close();

  const broken = await newTab(browser);
  // The storage fails only the first time it is asked, at the start: a write after it would reach it.
  await broken.evaluateOnNewDocument(() => {
    const open = IDBFactory.prototype.open;
    let refused = false;
    IDBFactory.prototype.open = function (...args) {
      if (refused) return open.apply(this, args);
      refused = true;
      throw new DOMException("this test's browser refuses its storage once", "UnknownError");
    };
  });
  await open(broken, url);
  if (await broken.evaluate(() => Module.tilefallStorage.writer)) throw new Error("a tab that could not read the storage writes it");
  const told = await broken.evaluate(() => window.tilefallPage.lines.join("\n"));
  if (!/could not be read/.test(told)) throw new Error(`the tab did not say why it saves nothing: ${told}`);
  await ask(broken, { cmd: "type", path: await nameFieldPath(broken), text: "Z" });
  await ask(broken, { cmd: "step", frames: 2 });
  await broken.close();

  const after = await newTab(browser);
  await open(after, url);
  const now = (await ask(after, { cmd: "settings" })).PlayerName;
  if (now !== stored) throw new Error(`the stored name ${stored} became ${now}`);
  if (!(await after.evaluate(() => Module.tilefallStorage.writer))) throw new Error("the lock was not left for a tab that can read");
  await after.close();
});

test("A settings file that cannot be read is moved aside and the game starts from defaults, as on the desktop", async () => {
  const { browser, url } = session;
  const page = await newTab(browser);
  await open(page, url);
  // What a broken write of another build might have left in the browser's storage.
  await page.evaluate(() => {
    Module.FS.writeFile("/tilefall/settings.json", "{ not json");
    Module.tilefallStorage.sync();
  });
  await storageSettled(page);
  await page.reload({ waitUntil: "load" });
  await gameReady(page);
  const files = await page.evaluate(() => Module.FS.readdir("/tilefall"));
  const aside = files.filter((f) => f.startsWith("settings.json.corrupt-"));
  if (aside.length !== 1) throw new Error(`the bad file was not moved aside: ${JSON.stringify(files)}`);
  if (await page.evaluate((f) => Module.FS.readFile("/tilefall/" + f, { encoding: "utf8" }), aside[0]) !== "{ not json")
    throw new Error("the file moved aside is not the one that was there");
  const told = await page.evaluate(() => window.tilefallPage.lines.join("\n"));
  if (!/could not be read .*starting from defaults/.test(told)) throw new Error(`the game did not say so: ${told}`);
  // The next change is kept again, and so is the file set aside, across a reload.
  await ask(page, { cmd: "type", path: await nameFieldPath(page), text: "Q" });
  await ask(page, { cmd: "step", frames: 2 });
  const name = (await ask(page, { cmd: "settings" })).PlayerName;
  await storageSettled(page);
  await page.reload({ waitUntil: "load" });
  await gameReady(page);
  if ((await ask(page, { cmd: "settings" })).PlayerName !== name) throw new Error("the change after the bad file was lost");
  const kept = await page.evaluate(() => Module.FS.readdir("/tilefall"));
  if (!kept.includes(aside[0])) throw new Error(`the file set aside was lost: ${JSON.stringify(kept)}`);
  await page.close();
});

test("The browser's back button pauses the battle and a second back goes on, on the same page", async () => {
  const { browser, url } = session;
  const page = await newTab(browser);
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

test("On the menu the browser's back asks before quitting, and Quit leaves the page", async () => {
  const { browser, url } = session;
  const page = await newTab(browser);
  await page.goto("about:blank");
  await open(page, url);
  const game = page.url();
  await page.goBack();
  await waitFor("the question before quitting", 20, () => shown(page, "QuitPanel"));
  if (page.url() !== game) throw new Error(`back left the page before asking: ${page.url()}`);
  await tap(page, (await ask(page, { cmd: "find", name: "BtnQuit" }))[0].path);
  await waitFor("the page to be left", 20, () => page.url() === "about:blank");
  await page.close();
});

test("A hidden page stops the battle's time and sound as the background does and a visible one brings them back", async () => {
  const { browser, url } = session;
  const page = await newTab(browser);
  await open(page, url);
  await startBattle(page);
  // Another tab in front hides this one, as a phone's home button does.
  await storageSettled(page);
  const syncs = await page.evaluate(() => Module.tilefallStorage.syncs);
  const other = await newTab(browser);
  await other.bringToFront();
  await waitFor("the page to be hidden", 20, () => page.evaluate(() => document.visibilityState === "hidden"));
  const away = await waitFor("the background's pause", 20, async () => {
    const app = await ask(page, { cmd: "app" });
    return app.background ? app : null;
  });
  if (away.time_scale !== 0) throw new Error(`game time goes on in the background: ${JSON.stringify(away)}`);
  const sound = () => page.evaluate(() => Module.SDL2.audioContext.state);
  await waitFor("the page's sound to stop", 20, async () => (await sound()) === "suspended");
  await waitFor("the settings to be carried to the browser's storage as the page hid", 20, async () => {
    const storage = await page.evaluate(() => ({ ...Module.tilefallStorage, pending: Module.tilefallStorage.pending() }));
    return storage.syncs > syncs && !storage.pending ? storage : new NotYet(storage);
  });
  await page.bringToFront();
  await waitFor("the page to be visible", 20, () => page.evaluate(() => document.visibilityState === "visible"));
  let app;
  await waitFor("the game to go on", 20, async () => {
    app = await ask(page, { cmd: "app" });
    return !app.background && app.time_scale > 0 ? app : new NotYet(app);
  });
  await waitFor("the page's sound to come back", 20, async () => (await sound()) === "running");
  await other.close();
  await page.close();
});

test("A battle played by touch on the joystick ends on its end screen, and its button leads back to the menu", async () => {
  const { browser, url } = session;
  const page = await newTab(browser);
  await open(page, url);
  await startBattle(page);
  const start = (await ask(page, { cmd: "find", name: "Player" }))[0].position;
  const joystick = (await ask(page, { cmd: "find", component: "JoyStick" }))[0].path;
  const cdp = await page.target().createCDPSession();
  const touch = async (type, x, y) => {
    const p = await toPage(page, x, y);
    await cdp.send("Input.dispatchTouchEvent", {
      type,
      touchPoints: type === "touchEnd" ? [] : [{ x: p.x, y: p.y, id: 1, radiusX: 4, radiusY: 4, force: 1 }],
    });
  };
  // Round and round on the joystick: one thumb held down, circling its first point.
  let k = 0;
  const circle = () => {
    const a = (++k * Math.PI) / 24;
    return touch("touchMove", 540 + 200 * Math.cos(a), 500 + 200 * Math.sin(a));
  };
  // What the game asks the phone to vibrate (the vibration toggle is on, as it starts).
  await page.evaluate(() => {
    window.tilefallVibrations = [];
    navigator.vibrate = (pattern) => {
      window.tilefallVibrations.push(pattern);
      return true;
    };
  });
  // Sound starts with the first touch. Headless Chromium lets a page play before one, so the page's
  // audio is put where a phone's browser keeps it until then.
  const sound = () => page.evaluate(() => (Module.SDL2 && Module.SDL2.audioContext ? Module.SDL2.audioContext.state : "none"));
  await page.evaluate(() => Module.SDL2.audioContext.suspend());
  const silent = await sound();
  if (silent !== "suspended") throw new Error(`before any touch the page's sound is ${silent}`);
  await touch("touchStart", 540, 500);
  await waitFor("the sound to start with the first touch", 20, async () => (await sound()) === "running");
  await waitFor("the thumb to move the player", 60, async () => {
    await circle();
    const moving = await ask(page, { cmd: "get", path: joystick, component: "JoyStick", field: "isPlayerMoving" });
    const now = (await ask(page, { cmd: "find", name: "Player" }))[0].position;
    return moving === true && Math.hypot(now.x - start.x, now.z - start.z) > 0.5;
  });
  // Then one hit ends this player's battle, so that the end comes soon: as the desktop tests set fields.
  await ask(page, { cmd: "set", path: "Player", component: "PlayerMovement", field: "HealthCount", value: 1 });
  const ended = await waitFor("the battle's end screen", 150, async () => {
    await circle();
    if (await shown(page, "DeathPanel")) return "defeat";
    if (await shown(page, "Victory")) return "victory";
    return "";
  });
  await touch("touchEnd", 540, 500);
  // And back to the menu, as a player leaves either end screen.
  const leave = (await ask(page, { cmd: "find", name: ended === "defeat" ? "Retry" : "Continue" })).find((o) => o.shown);
  if (!leave) throw new Error(`the ${ended} screen shows no way back to the menu`);
  await tap(page, leave.path);
  await waitFor("the menu after the battle", 60, async () => shown(page, "StartButton"));
  const felt = await page.evaluate(() => window.tilefallVibrations.map((p) => JSON.stringify(p)));
  const lengths = new Set(["40", "120", "[90,60,90]"]);
  if (felt.length === 0 || !felt.every((p) => lengths.has(p))) throw new Error(`the battle vibrated ${JSON.stringify(felt)}`);
  console.log(`#   the battle ended in a ${ended}; the page vibrated ${felt.length} times`);
  await page.close();
});

test("With the vibration toggle off a battle lost to a hit vibrates nothing", async () => {
  const { browser, url } = session;
  const page = await newTab(browser);
  await open(page, url);
  const flip = async () => {
    await tap(page, (await ask(page, { cmd: "find", name: "BtnSetting" }))[0].path);
    await tap(page, (await ask(page, { cmd: "find", name: "VibeToggle" }))[0].path);
    await tap(page, (await ask(page, { cmd: "find", name: "BtnClose" }))[0].path);
    return (await ask(page, { cmd: "settings" })).VibeCheck;
  };
  // The stored switch is 0 for on, as the game has always kept it.
  const off = await flip();
  if (off !== 1) throw new Error(`the toggle did not turn vibration off: ${off}`);
  await page.evaluate(() => {
    window.tilefallVibrations = [];
    navigator.vibrate = (pattern) => {
      window.tilefallVibrations.push(pattern);
      return true;
    };
  });
  await startBattle(page);
  await ask(page, { cmd: "set", path: "Player", component: "PlayerMovement", field: "HealthCount", value: 1 });
  let turn = 0;
  await waitFor("the defeat", 150, async () => {
    ++turn;
    await ask(page, { cmd: "steer", x: Math.cos(turn / 8), y: Math.sin(turn / 8) });
    return shown(page, "DeathPanel");
  });
  const felt = await page.evaluate(() => window.tilefallVibrations.length);
  if (felt !== 0) throw new Error(`the page vibrated ${felt} times with the toggle off`);
  // Back on the menu the toggle goes on again, as the other tests expect it.
  await ask(page, { cmd: "load", scene: "Main" });
  if ((await flip()) !== 0) throw new Error("the toggle did not turn vibration on again");
  await storageSettled(page);
  await page.close();
});

test("An https link opens in a new tab and any other address is refused with a log line", async () => {
  const { browser, url } = session;
  const page = await newTab(browser);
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
  await tap(page, (await ask(page, { cmd: "find", name: "BtnMoreGames" }))[0].path);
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

test("The service worker serves a second visit with the network off", async () => {
  const { browser, url } = session;
  const page = await newTab(browser);
  await open(page, url);
  const status = await waitFor("every file in the worker's cache", 60, async () => {
    const s = await page.evaluate(() => window.tilefall.offline.status());
    return s.cached === s.files ? s : new NotYet(s);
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

test("A new build's service worker replaces the old one and its cache", async () => {
  const { browser } = session;
  // A copy of the build, served on its own, whose worker is then given another build's name.
  const dir = fs.mkdtempSync(path.join(os.tmpdir(), "tilefall-build-"));
  fs.cpSync(webDir, dir, { recursive: true });
  const server = await serve(dir);
  try {
    const page = await newTab(browser);
    await open(page, server.url + ARGS);
    const first = await waitFor("the first build's cache", 60, async () => {
      const s = await page.evaluate(() => window.tilefall.offline.status());
      return s.cached === s.files ? s : new NotYet(s);
    });
    const worker = fs.readFileSync(path.join(dir, "sw.js"), "utf8");
    const next = first.build.split("").reverse().join("") + "x";
    if (!worker.includes(`"${first.build}"`)) throw new Error("the worker does not carry its build's name");
    fs.writeFileSync(path.join(dir, "sw.js"), worker.replace(`"${first.build}"`, `"${next}"`));
    // A build comes later than the one before it: the server's modification time says it changed.
    const later = new Date(Date.now() + 10000);
    fs.utimesSync(path.join(dir, "sw.js"), later, later);
    await page.reload({ waitUntil: "load" });
    await gameReady(page);
    const caches = await waitFor("the new build's worker and only its cache", 120, async () => {
      const names = await page.evaluate(async () => {
        const registration = await navigator.serviceWorker.getRegistration();
        // An update check that hangs counts as none: the next look asks again.
        await Promise.race([registration.update().catch(() => {}), new Promise((r) => setTimeout(r, 3000))]);
        const s = await window.tilefall.offline.status();
        return { build: s.build, cached: s.cached, files: s.files, caches: (await caches.keys()).filter((n) => n.startsWith("tilefall-")) };
      });
      return names.build === next && names.cached === names.files && names.caches.length === 1 ? names : new NotYet(names);
    });
    if (caches.caches[0] !== `tilefall-${next}`) throw new Error(`the cache left is ${caches.caches[0]}`);
    await page.close();
  } finally {
    server.stop();
    fs.rmSync(dir, { recursive: true, force: true });
  }
});
