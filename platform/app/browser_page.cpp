#include "platform/app/browser_page.h"

#include "platform/app/app_pause.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace platform {

// The page's side: `page` hears its events from now on; null lets `gone` go if it still hears them.
void connect_browser_page(BrowserPage* page, BrowserPage* gone = nullptr);

#ifndef __EMSCRIPTEN__
// Outside a browser no page sends events; tests call the BrowserPage itself.
void connect_browser_page(BrowserPage*, BrowserPage*) {}
PageHooks BrowserPage::default_hooks() { return {}; }
#endif

BrowserPage::BrowserPage(World& world, PageHooks hooks) : world_(world), hooks_(std::move(hooks)) {
  connect_browser_page(this);
}

BrowserPage::~BrowserPage() {
  // Only the page it connected is let go: a newer one may have taken the page's events since.
  connect_browser_page(nullptr, this);
}

void BrowserPage::hidden() {
  if (hidden_) return;
  hidden_ = true;
  if (auto* pause = world_.system<AppPause>()) pause->pause();
  if (hooks_.keep_settings) hooks_.keep_settings();
}

void BrowserPage::shown() {
  if (!hidden_) return;
  hidden_ = false;
  if (auto* pause = world_.system<AppPause>()) pause->resume();
}

void BrowserPage::back() {
  // Down and up in one frame, as a phone's back button arrives.
  world_.input().queue(KeyEvent{"Escape", true});
  world_.input().queue(KeyEvent{"Escape", false});
}

void BrowserPage::frame(World& world, float) {
  if (left_ || !world.quit_requested()) return;
  left_ = true;
  log_info("page: the game was closed; leaving the page");
  if (hooks_.keep_settings) hooks_.keep_settings();
  if (hooks_.leave) hooks_.leave();
}

}  // namespace platform
