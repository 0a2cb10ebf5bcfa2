#include <gtest/gtest.h>

#include "platform/app/app_pause.h"
#include "platform/app/desktop_input.h"
#include "platform/core/world.h"

using namespace platform;
using Kind = PointerEvent::Kind;

namespace {

// The events queued so far, taken out of the input through a frame.
std::vector<PointerEvent> take(World& world) {
  world.frame(1.0f / 60);
  return world.input().pointer_events();
}

struct Fixture {
  World world;
  DesktopInput input{world.input()};
  Fixture() { input.set_screen({1080, 1920}, {540, 960}); }  // a high-DPI screen: two pixels a point
};

}  // namespace

TEST(DesktopInput, MousePositionsBecomePixelsWithYUp) {
  Fixture f;
  f.input.mouse_down({10, 20});
  f.input.mouse_move({100, 900});
  f.input.mouse_up({100, 960});
  const auto events = take(f.world);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].kind, Kind::Down);
  EXPECT_EQ(events[0].position, (Vec2{20, 1880}));
  EXPECT_EQ(events[1].position, (Vec2{200, 120}));
  EXPECT_EQ(events[2].kind, Kind::Up);
  EXPECT_EQ(events[2].position, (Vec2{200, 0}));
  EXPECT_EQ(f.world.input().screen_size(), (Vec2{1080, 1920}));
}

TEST(DesktopInput, EachPressArrivesOnceWhetherTouchOrMouse) {
  Fixture f;
  f.input.touch_down(7, {0.5f, 0.5f});
  f.input.mouse_down({270, 480});  // whatever the system still made of the touch is dropped
  f.input.touch_down(8, {0.2f, 0.2f});
  f.input.touch_up(7, {0.5f, 0.5f});
  f.input.mouse_up({270, 480});
  const auto events = take(f.world);
  ASSERT_EQ(events.size(), 3u);
  EXPECT_EQ(events[0].pointer, 0);
  EXPECT_EQ(events[0].position, (Vec2{540, 960}));
  EXPECT_EQ(events[1].pointer, 1);  // the second finger is an extra pointer
  EXPECT_EQ(events[2].kind, Kind::Up);
  EXPECT_EQ(events[2].pointer, 0);
  EXPECT_FALSE(f.world.input().pointer_held());
}

TEST(DesktopInput, HeldKeysAndTheStickSteerAsADrag) {
  struct Case {
    std::vector<std::string> keys;
    Vec2 stick;
    Vec2 direction;  // expected drag direction from the anchor
  };
  const std::vector<Case> cases = {
      {{"Up"}, {}, {0, 1}},
      {{"A"}, {}, {-1, 0}},
      {{"Right", "S"}, {}, {1, -1}},
      {{}, {0.8f, 0.0f}, {1, 0}},
      {{}, {0.1f, 0.1f}, {0, 0}},  // inside the dead zone: no steering
  };
  for (const Case& c : cases) {
    Fixture f;
    for (const auto& k : c.keys) f.input.key(k, true);
    f.input.stick(c.stick);
    f.input.update();
    const auto events = take(f.world);
    if (c.direction == Vec2{0, 0}) {
      EXPECT_TRUE(events.empty());
      continue;
    }
    ASSERT_EQ(events.size(), 2u);
    EXPECT_EQ(events[0].kind, Kind::Down);
    EXPECT_EQ(events[0].position, f.input.steering_anchor());
    EXPECT_EQ(events[1].kind, Kind::Drag);
    const Vec2 d = events[1].position - events[0].position;
    EXPECT_GT(d.x * c.direction.x + d.y * c.direction.y, 0);
    EXPECT_NEAR(d.x * c.direction.y - d.y * c.direction.x, 0, 1e-3f);  // and nowhere else
  }
}

TEST(DesktopInput, LettingGoOfTheKeysReleasesTheDrag) {
  Fixture f;
  f.input.key("W", true);
  f.input.update();
  f.input.update();  // no change: no new drag
  EXPECT_EQ(take(f.world).size(), 2u);
  f.input.key("W", false);
  f.input.update();
  const auto events = take(f.world);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, Kind::Up);
  EXPECT_FALSE(f.world.input().pointer_held());
}

TEST(DesktopInput, ARealPressTakesOverFromTheKeys) {
  Fixture f;
  f.input.key("Left", true);
  f.input.update();
  f.input.mouse_down({100, 100});
  f.input.update();  // the key is still held but the mouse owns the pointer now
  const auto events = take(f.world);
  ASSERT_EQ(events.size(), 4u);
  EXPECT_EQ(events[2].kind, Kind::Up);
  EXPECT_EQ(events[3].kind, Kind::Down);
  EXPECT_TRUE(f.world.input().pointer_held());
}

TEST(DesktopInput, LosingFocusReleasesEverythingHeld) {
  Fixture f;
  f.input.mouse_down({100, 100});
  f.input.touch_down(3, {0.1f, 0.1f});
  f.input.key("Escape", true);
  take(f.world);
  f.input.release_all();
  f.world.frame(1.0f / 60);
  EXPECT_EQ(f.world.input().pointer_events().size(), 2u);
  EXPECT_FALSE(f.world.input().pointer_held());
  ASSERT_EQ(f.world.input().key_events().size(), 1u);
  EXPECT_FALSE(f.world.input().key_events()[0].down);
}

TEST(AppPause, StopsGameTimeAndGivesBackTheScaleItHad) {
  World world;
  AppPause pause(world);
  std::vector<bool> heard;
  pause.add_listener([&](bool paused) { heard.push_back(paused); });
  world.time().set_time_scale(0.5f);
  pause.pause();
  pause.pause();  // a second loss of focus changes nothing
  const double before = world.time().now();
  world.frame(0.1f);
  EXPECT_EQ(world.time().now(), before);
  pause.resume();
  pause.resume();
  EXPECT_EQ(world.time().time_scale(), 0.5f);
  world.frame(0.1f);
  EXPECT_NEAR(world.time().now() - before, 0.05, 1e-6);
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}
