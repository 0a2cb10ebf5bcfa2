// The game's service worker: after the first visit every file of the game is in a cache of this
// build's own, so the game opens and plays with no network at all. A new build has a new worker
// (scripts/web.sh writes the build's name into it), which fills its own cache and removes the old.
"use strict";

const BUILD = "@TILEFALL_BUILD@";
const CACHE = "tilefall-" + BUILD;
// Everything the page loads; the page's address is kept as "./" and "index.html" both.
const FILES = [
  "./",
  "index.html",
  "offline.js",
  "tilefall.js",
  "tilefall.wasm",
  "tilefall.data",
  "manifest.webmanifest",
  "icons/icon-192.png",
  "icons/icon-512.png",
  "icons/icon-maskable-512.png",
];

self.addEventListener("install", (event) => {
  // Fetched past the browser's own cache, so that the files are this build's.
  event.waitUntil(
    caches
      .open(CACHE)
      .then((cache) => cache.addAll(FILES.map((f) => new Request(f, { cache: "reload" }))))
      .then(() => self.skipWaiting())
  );
});

self.addEventListener("activate", (event) => {
  event.waitUntil(
    caches
      .keys()
      .then((names) => Promise.all(names.filter((n) => n.startsWith("tilefall-") && n !== CACHE).map((n) => caches.delete(n))))
      .then(() => self.clients.claim())
  );
});

// The game's own files come from the cache, whatever the address's query (?args=...); anything
// else of the game's origin goes to the network. Nothing of another origin is ever asked for.
self.addEventListener("fetch", (event) => {
  const request = event.request;
  if (request.method !== "GET" || new URL(request.url).origin !== self.location.origin) return;
  // Looked up without opening the cache: opening makes it, and an old build's worker still serving
  // a closing page would make its cache again after the new build's worker removed it.
  event.respondWith(caches.match(request, { cacheName: CACHE, ignoreSearch: true }).then((hit) => hit || fetch(request)));
});

// The page asks which build its worker keeps, and whether every file is in.
self.addEventListener("message", (event) => {
  if (!event.data || event.data.ask !== "build") return;
  caches
    .has(CACHE)
    .then((has) => (has ? caches.open(CACHE).then((cache) => Promise.all(FILES.map((f) => cache.match(f)))) : []))
    .then((hits) => event.source.postMessage({ build: BUILD, cached: hits.filter(Boolean).length, files: FILES.length }));
});
