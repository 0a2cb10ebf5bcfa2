// Installs the game's service worker (sw.js), which keeps the game playable offline after the
// first visit. window.tilefall.offline.status() asks the worker which build it keeps and how many
// of its files are in its cache.
(function () {
  "use strict";
  var tilefall = (window.tilefall = window.tilefall || {});
  var offline = (tilefall.offline = { registered: false, error: "" });
  if (!("serviceWorker" in navigator)) {
    offline.error = "this browser has no service workers; the game needs the network each time";
    return;
  }
  offline.ready = navigator.serviceWorker
    .register("sw.js")
    .then(function () {
      offline.registered = true;
      return navigator.serviceWorker.ready;
    })
    .catch(function (error) {
      offline.error = String(error);
      console.warn("offline: the service worker could not be installed (" + error + ")");
    });
  // A worker that is being replaced may never answer: after two seconds the answer is that none came.
  offline.status = function () {
    return navigator.serviceWorker.ready.then(function (registration) {
      return new Promise(function (resolve) {
        var timer;
        var channel = function (event) {
          if (!event.data || event.data.build === undefined) return;
          navigator.serviceWorker.removeEventListener("message", channel);
          clearTimeout(timer);
          resolve(event.data);
        };
        navigator.serviceWorker.addEventListener("message", channel);
        timer = setTimeout(function () {
          navigator.serviceWorker.removeEventListener("message", channel);
          resolve({ build: null, cached: 0, files: 0, error: "the service worker did not answer" });
        }, 2000);
        if (registration.active) registration.active.postMessage({ ask: "build" });
      });
    });
  };
})();
