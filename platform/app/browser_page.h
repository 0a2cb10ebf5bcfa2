// The browser's page as a phone's app: a hidden page (another tab, the phone's home button, the
// screen going off, the tab closing) is the phone's background, a visible one its foreground, the
// browser's back button the phone's back button, and a game that quits leaves the page. The page
// tells the world's BrowserPage through browser_page_web.cpp; elsewhere only tests do.
#pragma once

#include <functional>

#include "platform/core/system.h"

namespace platform {

/// What the page does for the game that the game cannot do itself.
struct PageHooks {
  /// Carries the settings folder to the browser's storage at once (the page may not come back).
  std::function<void()> keep_settings;
  /// Leaves the page, as closing the app does on a phone.
  std::function<void()> leave;
};

/// The page's events as the phone's lifecycle, on the world's AppPause. Added as a system of the
/// browser's game; it connects itself to the page for its lifetime.
class BrowserPage : public System {
 public:
  explicit BrowserPage(World& world, PageHooks hooks = default_hooks());
  ~BrowserPage() override;
  BrowserPage(const BrowserPage&) = delete;
  BrowserPage& operator=(const BrowserPage&) = delete;

  /// The page's own hooks in the browser; none elsewhere.
  static PageHooks default_hooks();

  /// The page was hidden: game time and sound stop as in the phone's background, and the
  /// settings go to the browser's storage now. Hiding twice changes nothing.
  void hidden();
  /// The page is visible again: the game goes on, unless the player had paused it.
  void shown();
  /// The browser's back button: what the phone's back does on each screen (the Escape key).
  void back();

  /// Leaves the page once the game has asked to quit (the menu's Quit).
  void frame(World& world, float dt) override;

  bool page_hidden() const { return hidden_; }
  bool left() const { return left_; }

 private:
  World& world_;
  PageHooks hooks_;
  bool hidden_ = false;
  bool left_ = false;
};

}  // namespace platform
