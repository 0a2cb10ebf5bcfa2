// Buttons held from taps for a moment (after a screen appears or an ad closes), and a tap routed
// between frames as a finger's, which the driver's click uses.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "platform/ui/button.h"
#include "platform/ui/image_widget.h"
#include "platform/ui/painter.h"
#include "platform/ui/pointer_area.h"
#include "platform/ui/ui_system.h"
#include "ui_fixture.h"

using namespace platform;
using namespace platform::ui;

namespace {

struct HeldScene : ui_test::UiScene {
  ui_test::Target& target = element("Manager", {0, 0}, {1, 1}).add<ui_test::Target>();
  Button& button = [this]() -> Button& {
    auto& o = element("Start", {540, 400}, {600, 200});
    o.add<ImageWidget>();
    auto& b = o.add<Button>();
    b.bind_click(target, "RetryButton");
    return b;
  }();
  UiSystem& system() { return *world.system<UiSystem>(); }
  void down(Vec2 p) {
    world.input().queue(PointerEvent{PointerEvent::Kind::Down, p});
    world.frame(0.02f);
  }
  void up(Vec2 p) {
    world.input().queue(PointerEvent{PointerEvent::Kind::Up, p});
    world.frame(0.02f);
  }
  // Frames of 0.02 s until `seconds` of them have passed since the hold began.
  void run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 50 + 0.5f); ++i) world.frame(0.02f);
  }
};

// An overlay over the whole screen that takes every event, as a full-screen ad does.
struct Cover : Overlay {
  bool up = true;
  void paint(Painter&, Vec2) override {}
  bool take_pointer(const PointerEvent&) override { return up; }
  std::string name() const override { return "the cover"; }
};

}  // namespace

TEST(TapGuard, AButtonTakesNoTapWhileHeldAndTakesTheFirstOneAfter) {
  struct Case {
    const char* what;
    float press_at;  // seconds from the hold to the frame that handles the tap's press
    bool pressed;
  };
  for (const Case c : {Case{"in the next frame", 0.02f, false}, Case{"a frame before the end", 0.48f, false},
                       Case{"at the end", 0.5f, true}, Case{"well after", 2.0f, true}}) {
    SCOPED_TRACE(c.what);
    HeldScene s;
    s.world.frame(0.02f);
    s.system().hold_buttons(0.5f);
    s.run(c.press_at - 0.02f);
    s.down({540, 400});
    s.up({540, 400});
    EXPECT_EQ(s.target.calls.size(), c.pressed ? 1u : 0u);
  }
}

TEST(TapGuard, APressMadeWhileHeldPressesNothingEvenWhenLetGoAfterTheHold) {
  HeldScene s;
  s.world.frame(0.02f);
  s.system().hold_buttons(0.5f);
  s.down({540, 400});
  s.run(1.0f);
  s.up({540, 400});
  EXPECT_TRUE(s.target.calls.empty()) << "the finger went down on what was there before";
  s.down({540, 400});
  s.up({540, 400});
  EXPECT_EQ(s.target.calls, std::vector<std::string>{"RetryButton"}) << "the next tap presses";
}

TEST(TapGuard, TheHoldCountsRealTimeSoAPausedGameDoesNotMakeItLastForever) {
  HeldScene s;
  s.world.frame(0.02f);
  s.world.time().set_time_scale(0);
  s.system().hold_buttons(0.5f);
  const double game_time = s.world.time().now();
  s.run(0.6f);
  EXPECT_EQ(s.world.time().now(), game_time) << "no game time passed";
  EXPECT_EQ(s.system().buttons_held_for(), 0.0f);
  s.down({540, 400});
  s.up({540, 400});
  EXPECT_EQ(s.target.calls.size(), 1u);
}

TEST(TapGuard, AShorterHoldDoesNotCutALongerOneShortAndOtherElementsStillTakeThePointer) {
  HeldScene s;
  auto& area_object = s.element("Joystick", {540, 1400}, {1080, 600});
  area_object.add<ImageWidget>();
  auto& area = area_object.add<PointerArea>();
  area.on_down.push_back({Handle<Component>(&s.target), "Down", {}});
  s.world.frame(0.02f);
  s.system().hold_buttons(1.0f);
  s.system().hold_buttons(0.2f);
  s.run(0.5f);
  EXPECT_NEAR(s.system().buttons_held_for(), 0.5f, 1e-4f);
  s.down({540, 400});
  s.up({540, 400});
  s.down({540, 1400});
  s.up({540, 1400});
  ASSERT_EQ(s.target.calls.size(), 1u) << "the button took nothing, the pointer area its down";
  EXPECT_EQ(s.target.calls[0].rfind("Down", 0), 0u);
}

TEST(TapGuard, ATapBetweenFramesPressesTheButtonUnderItAndSaysWhatTookIt) {
  HeldScene s;
  s.world.frame(0.02f);
  const TapOutcome pressed = s.system().tap({540, 400});
  EXPECT_EQ(pressed.target.get(), &s.button);
  EXPECT_TRUE(pressed.overlay.empty());
  EXPECT_FALSE(pressed.held);
  EXPECT_EQ(s.target.calls.size(), 1u);

  s.system().hold_buttons(0.5f);
  const TapOutcome held = s.system().tap({540, 400});
  EXPECT_EQ(held.target.get(), &s.button);
  EXPECT_TRUE(held.held);
  EXPECT_EQ(s.target.calls.size(), 1u) << "a held button is not pressed";
  s.run(0.5f);

  auto cover = std::make_shared<Cover>();
  s.system().add_overlay(cover);
  const TapOutcome covered = s.system().tap({540, 400});
  EXPECT_EQ(covered.overlay, "the cover");
  EXPECT_EQ(covered.target.get(), nullptr);
  EXPECT_EQ(s.target.calls.size(), 1u) << "the cover took the tap";

  cover->up = false;
  const TapOutcome missed = s.system().tap({100, 1800});
  EXPECT_EQ(missed.target.get(), nullptr);
  EXPECT_EQ(missed.hit.get(), nullptr);
  EXPECT_EQ(s.target.calls.size(), 1u);
}
