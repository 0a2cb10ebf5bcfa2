// A battle in the game's window loop while the window loses and regains the focus: the "Paused"
// sign goes up with how to go on, the window draws on under it, and a click on the window goes on.
// Needs a display: the test command starts Xvfb. Without one it fails on CI and is skipped elsewhere.
#include <gtest/gtest.h>

#include <SDL2/SDL.h>

#include <cmath>
#include <functional>
#include <string>
#include <vector>

#include "game_world.h"
#include "platform/app/app_pause.h"
#include "platform/app/window_app.h"
#include "platform/core/object.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "scenes/paused_overlay.h"
#include "tests/platform/display_env.h"

using namespace platform;

namespace {

constexpr int kWidth = 540, kHeight = 960;  // the game window's size

// Puts a window event in SDL's queue, as the window manager does.
void PushWindowEvent(Uint8 event) {
  SDL_Event e{};
  e.type = SDL_WINDOWEVENT;
  e.window.event = event;
  SDL_PushEvent(&e);
}

// Puts a left click at window point (x, y from the top) in SDL's queue, down and up.
void PushClick(int x, int y) {
  for (const Uint32 type : {SDL_MOUSEBUTTONDOWN, SDL_MOUSEBUTTONUP}) {
    SDL_Event e{};
    e.type = type;
    e.button.button = SDL_BUTTON_LEFT;
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.clicks = 1;
    e.button.x = x;
    e.button.y = y;
    SDL_PushEvent(&e);
  }
}

struct BattleInWindow : scene_test::GameWorld {
  int drawn = 0;  // pictures the loop drew

  // Runs the window loop for `passes` passes; `started` queues the window's events.
  void RunWindow(int passes, const std::function<void()>& started) {
    WindowAppConfig config;
    config.window.width = kWidth;
    config.window.height = kHeight;
    config.window.hidden = true;
    config.window.vsync = false;
    auto* ui = world.system<ui::UiSystem>();
    config.ui = [this, ui]() -> const UiDrawList* {
      ++drawn;
      return &ui->draw_list();
    };
    config.on_started = started;
    config.max_frames = passes;
    config.paused_wait_ms = 1;
    ASSERT_EQ(run_window(world, config), 0);
  }

  // The texts of the sign's lines, in order; empty when no sign is up.
  std::vector<std::string> SignLines() {
    std::vector<std::string> lines;
    GameObject* sign = world.find(scenes::kPausedOverlayName, true);
    if (!sign || sign->destroying()) return lines;
    for (GameObject* line : sign->children())
      if (auto* text = line->get<ui::Text>()) lines.push_back(text->text);
    return lines;
  }

  // The sign's veil is in the picture the loop draws: a dim quad from corner to corner.
  bool VeilDrawn() {
    const Vec2 size = world.input().screen_size();
    for (const UiQuad& q : world.system<ui::UiSystem>()->draw_list().quads)
      if (std::abs(q.color.a - 0.55f) < 0.01f && q.min.x <= 0.5f && q.min.y <= 0.5f && q.max.x >= size.x - 0.5f &&
          q.max.y >= size.y - 0.5f)
        return true;
    return false;
  }
};

bool NeedsDisplay() {
  if (display_available()) return false;
  if (on_ci()) ADD_FAILURE() << "CI needs a display (the test command starts Xvfb)";
  return true;
}

}  // namespace

TEST(BattlePauseWindow, AWindowThatLosesTheFocusShowsPausedWithHowToGoOnDrawsOnAndAClickOnItGoesOn) {
  if (NeedsDisplay()) GTEST_SKIP() << "no display";
  BattleInWindow b;
  ASSERT_TRUE(b.world.load_scene("SampleScene"));
  b.Run(3.0f);
  auto* pause = b.world.system<AppPause>();
  ASSERT_NE(pause, nullptr);

  // Another window maps over the game and takes the focus.
  b.RunWindow(1, [] { PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST); });
  ASSERT_TRUE(pause->paused());
  const double stopped_at = b.world.time().now();
  b.drawn = 0;
  b.RunWindow(20, nullptr);
  EXPECT_EQ(b.world.time().now(), stopped_at) << "the battle stands still";
  EXPECT_EQ(b.SignLines(), (std::vector<std::string>{"Paused", "Tap to continue"}));
  EXPECT_TRUE(b.VeilDrawn()) << "the sign is in the picture";
  EXPECT_EQ(b.drawn, 20) << "the window draws on, so that the sign shows and an uncovered window is drawn again";

  // The other window closes and the focus comes back: the game waits for the player.
  b.RunWindow(10, [] { PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED); });
  EXPECT_TRUE(pause->paused()) << "focus alone does not start the battle under a hand that is elsewhere";
  EXPECT_EQ(b.world.time().now(), stopped_at);
  EXPECT_EQ(b.SignLines().size(), 2u);

  // A click on the window, at the middle of the screen: the battle goes on and the sign comes down.
  b.RunWindow(10, [] { PushClick(kWidth / 2, kHeight / 2); });
  EXPECT_FALSE(pause->paused());
  EXPECT_GT(b.world.time().now(), stopped_at) << "time runs again";
  EXPECT_TRUE(b.SignLines().empty()) << "the sign came down";
  EXPECT_FALSE(b.VeilDrawn());
  EXPECT_EQ(b.errors, "");
}

TEST(BattlePauseWindow, AMinimisedWindowDrawsNothingAndComesBackPausedUnderItsSignUntilAClick) {
  if (NeedsDisplay()) GTEST_SKIP() << "no display";
  BattleInWindow b;
  ASSERT_TRUE(b.world.load_scene("SampleScene"));
  b.Run(3.0f);
  auto* pause = b.world.system<AppPause>();
  ASSERT_NE(pause, nullptr);

  b.RunWindow(1, [] {
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_LOST);
    PushWindowEvent(SDL_WINDOWEVENT_MINIMIZED);
  });
  const auto frame = b.world.time().frame();
  b.drawn = 0;
  b.RunWindow(10, nullptr);
  EXPECT_EQ(b.world.time().frame(), frame) << "no frame runs while minimised";
  EXPECT_EQ(b.drawn, 0) << "and nothing is drawn";

  b.RunWindow(10, [] {
    PushWindowEvent(SDL_WINDOWEVENT_RESTORED);
    PushWindowEvent(SDL_WINDOWEVENT_FOCUS_GAINED);
  });
  EXPECT_TRUE(pause->paused()) << "it comes back paused";
  EXPECT_EQ(b.SignLines(), (std::vector<std::string>{"Paused", "Tap to continue"}));
  EXPECT_TRUE(b.VeilDrawn());
  EXPECT_GT(b.drawn, 0) << "drawn again once restored";

  b.RunWindow(5, [] { PushClick(40, 900); });
  EXPECT_FALSE(pause->paused());
  EXPECT_TRUE(b.SignLines().empty());
  EXPECT_EQ(b.errors, "");
}
