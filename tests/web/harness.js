// What the browser tests share: the page served from build/web on a free port of 127.0.0.1,
// Debian's Chromium in headless mode on SwiftShader (never a downloaded browser), waits on
// conditions with a time limit, and pictures read back as RGBA pixels.
'use strict';
const { spawn } = require('node:child_process');
const fs = require('node:fs');
const path = require('node:path');
const puppeteer = require('puppeteer-core');

const root = path.resolve(__dirname, '..', '..');
const webDir = process.env.TILEFALL_WEB_DIR || path.join(root, 'build', 'web');
const chromium = process.env.TILEFALL_CHROMIUM || '/usr/bin/chromium';

// Serves build/web (or another folder holding a build) with the project's own server; resolves to
// { url, stop }.
async function serve(dir = webDir) {
  if (!fs.existsSync(path.join(dir, 'index.html')))
    throw new Error(`${dir}/index.html is missing: run scripts/web.sh --build-only first`);
  const server = spawn('python3', [path.join(root, 'scripts', 'web_server.py'), '--dir', dir, '--port', '0', '--quiet'],
                       { stdio: ['ignore', 'ignore', 'pipe'] });
  const url = await new Promise((resolve, reject) => {
    let text = '';
    const timer = setTimeout(() => reject(new Error(`the server did not start: ${text}`)), 10000);
    server.stderr.on('data', (d) => {
      text += d;
      const m = text.match(/on (http:\/\/127\.0\.0\.1:\d+\/)/);
      if (m) { clearTimeout(timer); resolve(m[1]); }
    });
    server.on('exit', (code) => { clearTimeout(timer); reject(new Error(`the server ended (${code}): ${text}`)); });
  });
  return { url, stop: () => server.kill() };
}

// Chromium as the tests run it: headless, WebGL 2 on SwiftShader.
async function launch() {
  return puppeteer.launch({
    executablePath: chromium,
    headless: true,
    args: ['--headless=new', '--use-angle=swiftshader', '--enable-unsafe-swiftshader', '--no-sandbox',
           '--disable-dev-shm-usage', '--no-first-run', '--mute-audio'],
  });
}

// A phone-shaped page of 540 by 960 CSS pixels at a pixel ratio of 1, with touch, opened on the
// game with these command-line arguments; what the page prints and throws is kept for messages.
// `before(page)` runs before the page is opened (a test's emulation goes there).
async function openGame(browser, url, args = [], { width = 540, height = 960, scale = 1, before } = {}) {
  const page = await browser.newPage();
  if (before) await before(page);
  await page.setViewport({ width, height, deviceScaleFactor: scale, hasTouch: true, isMobile: false });
  const log = [];
  page.on('console', (m) => log.push(m.text()));
  page.on('pageerror', (e) => log.push(`page error: ${e.message}`));
  const query = args.length ? `?args=${encodeURIComponent(args.join(' '))}` : '';
  await page.goto(url + query);
  return { page, log };
}

// Waits until `fn` (run in the page) gives a true value, at most `seconds`; throws with the page's
// log otherwise.
// A page that has failed (tilefallPage.stage) ends the wait at once.
async function waitFor(game, fn, seconds, what, arg) {
  let failed = false;
  try {
    const source = fn.toString();
    const handle = await game.page.waitForFunction(
      (src, a) => (window.tilefallPage && tilefallPage.stage === 'failed') ? 'failed'
                                                                       : (new Function('a', `return (${src})(a)`))(a),
      { timeout: seconds * 1000, polling: 100 }, source, arg);
    failed = (await handle.jsonValue()) === 'failed';
  } catch (e) {
    throw new Error(`${what} did not happen within ${seconds} s; the page said:\n${game.log.join('\n')}`);
  }
  if (failed) throw new Error(`the page failed before ${what}; it said:\n${game.log.join('\n')}`);
}

// A PNG's pixels as { width, height, rgba } (an array of numbers), decoded by the page itself.
async function decodePng(page, bytes) {
  return page.evaluate(async (b64) => {
    const bin = atob(b64);
    const data = new Uint8Array(bin.length);
    for (let i = 0; i < bin.length; ++i) data[i] = bin.charCodeAt(i);
    const bitmap = await createImageBitmap(new Blob([data], { type: 'image/png' }),
                                           { colorSpaceConversion: 'none', premultiplyAlpha: 'none' });
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const ctx = canvas.getContext('2d');
    ctx.drawImage(bitmap, 0, 0);
    const px = ctx.getImageData(0, 0, bitmap.width, bitmap.height).data;
    return { width: bitmap.width, height: bitmap.height, rgba: Array.from(px) };
  }, Buffer.from(bytes).toString('base64'));
}

// The share of the pixels in a box (fractions of the picture) for which `test(r, g, b)` holds.
function shareInBox(img, [x0, y0, x1, y1], test) {
  let hit = 0, all = 0;
  for (let y = Math.floor(y0 * img.height); y < Math.floor(y1 * img.height); ++y)
    for (let x = Math.floor(x0 * img.width); x < Math.floor(x1 * img.width); ++x) {
      const i = 4 * (y * img.width + x);
      if (test(img.rgba[i], img.rgba[i + 1], img.rgba[i + 2])) ++hit;
      ++all;
    }
  return all ? hit / all : 0;
}

module.exports = { root, webDir, serve, launch, openGame, waitFor, decodePng, shareInBox };
