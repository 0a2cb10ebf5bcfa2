// Before the game starts (a --pre-js of the browser's module): the app's folder comes back from the browser's
// storage (IndexedDB), and the tab learns whether it is the one that writes it. One tab writes, as
// one running game writes a settings folder on the desktop: the first to hold the page's lock; any
// other tab reads the settings and saves nothing. The lock goes with its tab, closed or crashed.
// The game then carries every change back (Module.tilefallStorage.sync, after each write).
var tilefallStorage = (Module.tilefallStorage = {
  folder: "/tilefall",
  lockName: "tilefall-settings",
  writer: false,
  loaded: false,
  syncing: false,
  again: false,
  syncs: 0,
  failures: 0,
  // True while a change has not yet reached the browser's storage.
  pending: function () {
    return this.syncing || this.again;
  },
  // Carries the folder to IndexedDB; a change made while one is under way is carried after it, so
  // two never run at once and the last change always goes.
  sync: function () {
    var self = this;
    if (!self.writer || !self.loaded) return;
    if (self.syncing) {
      self.again = true;
      return;
    }
    self.syncing = true;
    FS.syncfs(false, function (error) {
      self.syncing = false;
      self.syncs++;
      if (error) {
        self.failures++;
        err("settings: the browser's storage did not take the settings (" + error + "); they are kept until the tab closes");
      }
      if (self.again) {
        self.again = false;
        self.sync();
      }
    });
  },
});

// Takes the page's lock when no other tab holds it. Without the Web Locks API (an old browser) the
// tab writes, as a lone game would.
function tilefallClaimWriter(done) {
  var locks = typeof navigator !== "undefined" && navigator.locks;
  if (!locks || typeof locks.request !== "function") {
    done(true, "this browser cannot tell tabs apart");
    return;
  }
  locks
    .request(tilefallStorage.lockName, { ifAvailable: true }, function (lock) {
      if (!lock) {
        done(false, "");
        return undefined;
      }
      done(true, "");
      // Held until the tab goes.
      return new Promise(function () {});
    })
    .catch(function (error) {
      done(true, String(error));
    });
}

Module.preRun = [].concat(Module.preRun || []);
Module.preRun.push(function () {
  var storage = tilefallStorage;
  try {
    FS.mkdir(storage.folder);
  } catch (e) {}
  FS.mount(IDBFS, {}, storage.folder);
  addRunDependency("tilefall-storage");
  FS.syncfs(true, function (error) {
    storage.loaded = true;
    if (error) {
      // Settings that could not be read are not written over, and the lock is left for a tab that
      // can read them: this one plays on defaults in memory.
      err("settings: the browser's storage could not be read (" + error + "); this tab starts from defaults and " +
          "saves nothing, so that the stored settings are kept");
      removeRunDependency("tilefall-storage");
      return;
    }
    tilefallClaimWriter(function (writer, note) {
      storage.writer = writer;
      if (note) out("settings: " + note + "; this tab keeps the settings");
      removeRunDependency("tilefall-storage");
    });
  });
});
