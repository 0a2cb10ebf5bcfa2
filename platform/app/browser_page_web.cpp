// The page's side of BrowserPage: its visibility, its history and its leaving, in the browser.
#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#include <emscripten/em_js.h>

#include "platform/app/browser_page.h"

namespace {
// What the page tells the game.
enum PageEvent { kHidden = 1, kShown = 2, kBack = 3 };

// The one BrowserPage that hears the page; an event that comes while none does is dropped.
platform::BrowserPage* current = nullptr;
}  // namespace

extern "C" EMSCRIPTEN_KEEPALIVE void tilefall_page_event(int event) {
  if (!current) return;
  switch (event) {
    case kHidden: current->hidden(); break;
    case kShown: current->shown(); break;
    case kBack: current->back(); break;
    default: break;
  }
}

// The history gets one entry of the game's own above the page's, so that the back button stays on
// the page and is heard: each back lands on the page's entry and puts the game's back. The
// listeners stay for the page's lifetime; they reach the game only through tilefall_page_event.
EM_JS(void, tilefall_listen_to_the_page, (), {
  if (Module.tilefallPage) return;
  var page = Module.tilefallPage = {backs: 0, leaving: false};
  var tell = function(event) {
    if (!page.leaving && typeof _tilefall_page_event === "function") _tilefall_page_event(event);
  };
  var guard = function() { history.pushState({tilefall: "game"}, ""); };
  if (!(history.state && history.state.tilefall === "game")) guard();
  window.addEventListener("popstate", function() {
    if (page.leaving) return;
    guard();
    page.backs++;
    tell(3);
  });
  document.addEventListener("visibilitychange", function() { tell(document.visibilityState === "hidden" ? 1 : 2); });
  window.addEventListener("pagehide", function() { tell(1); });
  window.addEventListener("pageshow", function() { if (document.visibilityState !== "hidden") tell(2); });
  page.hiddenNow = function() { return document.visibilityState === "hidden"; };
});

EM_JS(int, tilefall_page_is_hidden, (), { return Module.tilefallPage && Module.tilefallPage.hiddenNow() ? 1 : 0; });

// Back past the page's own entry, to wherever the player came from; a tab that has nowhere to go
// back to is closed where the browser allows it.
EM_JS(void, tilefall_leave_the_page, (), {
  var page = Module.tilefallPage;
  if (page) page.leaving = true;
  history.go(-2);
  setTimeout(function() { try { window.close(); } catch (e) {} }, 500);
});

EM_JS(void, tilefall_keep_settings_now, (), {
  if (Module.tilefallStorage) Module.tilefallStorage.sync();
});

namespace platform {

void connect_browser_page(BrowserPage* page, BrowserPage* gone = nullptr);

void connect_browser_page(BrowserPage* page, BrowserPage* gone) {
  if (!page) {
    if (current == gone) current = nullptr;
    return;
  }
  // Only the newest page hears events: the world that made an older one is on its way out.
  current = page;
  tilefall_listen_to_the_page();
  // A page opened behind another tab starts hidden, as an app started in the background.
  if (tilefall_page_is_hidden()) page->hidden();
}

PageHooks BrowserPage::default_hooks() { return {[] { tilefall_keep_settings_now(); }, [] { tilefall_leave_the_page(); }}; }

}  // namespace platform
#endif
