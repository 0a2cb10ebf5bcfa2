/*
 * Feeds raw mouse, touch, key and stick input to DesktopInput and checks what the world's input
 * then holds. Presses become pointer events in pixels with y up, which wait in a queue until a
 * frame makes them readable. Keys and the stick take another path: they are remembered, and
 * update() turns them into one steering vector that can be read without a frame. The tests also
 * cover presses whose release was lost and the loss of focus, after which nothing may stay held.
 */
#include <gtest/gtest.h>

#include <functional>
#include <utility>
#include <vector>

#include "platform/app/desktop_input.h"
#include "platform/core/world.h"

using namespace platform;
using Kind = PointerEvent::Kind;

namespace {

// The events queued so far, taken out of the input through a frame.
std::vector<PointerEvent> take(World& world) {
  // Queued events can be read only after a frame, and the returned copy stays valid when later
  // frames replace them.
  world.frame(1.0f / 60);
  return world.input().pointer_events();
}

struct Fixture {
  World world;
  // Declared after the world because it is built on the world's input.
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
  // The height is flipped in points and then doubled: (960 - 20) * 2 = 1880.
  EXPECT_EQ(events[0].position, (Vec2{20, 1880}));
  EXPECT_EQ(events[1].position, (Vec2{200, 120}));
  EXPECT_EQ(events[2].kind, Kind::Up);
  EXPECT_EQ(events[2].position, (Vec2{200, 0}));
  EXPECT_EQ(f.world.input().screen_size(), (Vec2{1080, 1920}));
}

TEST(DesktopInput, EachPressArrivesOnceWhetherTouchOrMouse) {
  Fixture f;
  // Touch positions are fractions of the screen, not points: 0.5 of 1080 by 1920 is (540, 960).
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
  // Finger 8 is still down at this point, so pointer_held() speaks for the primary pointer alone.
  EXPECT_FALSE(f.world.input().pointer_held());
}

TEST(DesktopInput, APointerThatLeavesTheWindowIsHeldAtItsEdgeAndALostReleaseIsMadeGood) {
  struct Case {
    const char* what;
    std::function<void(DesktopInput&)> act;
    std::vector<std::pair<Kind, Vec2>> expected;  // pointer 0's events, in pixels with y up
  };
  // Positions are converted first and then held to the screen. The mouse at (700, 1200) points
  // would be (1400, -480) in pixels and becomes (1080, 0); the finger at (-0.2, -0.1) would be
  // (-216, 2112) and becomes (0, 1920). A release that was missed is supplied at the position of
  // the event that revealed it, ahead of any new press.
  const std::vector<Case> cases = {
      {"the mouse held and dragged past the right and the bottom edge",
       [](DesktopInput& in) {
         in.mouse_down({270, 480});
         in.mouse_move({700, 1200});
         in.mouse_up({700, 1200});
       },
       {{Kind::Down, {540, 960}}, {Kind::Drag, {1080, 0}}, {Kind::Up, {1080, 0}}}},
      {"a finger that slides off the top and the left of the glass",
       [](DesktopInput& in) {
         in.touch_down(3, {0.5f, 0.5f});
         in.touch_move(3, {-0.2f, -0.1f});
         in.touch_up(3, {-0.2f, -0.1f});
       },
       {{Kind::Down, {540, 960}}, {Kind::Drag, {0, 1920}}, {Kind::Up, {0, 1920}}}},
      {"the mouse released outside, where the window did not hear it, comes back with the button up",
       [](DesktopInput& in) {
         in.mouse_down({270, 480});
         in.mouse_move({100, 100}, false);
         in.mouse_move({120, 100}, false);  // no press is held any more: nothing
       },
       {{Kind::Down, {540, 960}}, {Kind::Up, {200, 1720}}}},
      {"a second press while the first was never released lets the first go",
       [](DesktopInput& in) {
         in.mouse_down({270, 480});
         in.mouse_down({100, 100});
       },
       {{Kind::Down, {540, 960}}, {Kind::Up, {200, 1720}}, {Kind::Down, {200, 1720}}}},
      {"a finger down again whose lift was lost",
       [](DesktopInput& in) {
         in.touch_down(3, {0.5f, 0.5f});
         in.touch_down(3, {0.25f, 0.75f});
       },
       {{Kind::Down, {540, 960}}, {Kind::Up, {270, 480}}, {Kind::Down, {270, 480}}}},
  };
  for (const Case& c : cases) {
    // A new fixture for each case, so that a press left held by one cannot alter the next.
    Fixture f;
    c.act(f.input);
    const auto events = take(f.world);
    // Must stop the test on a mismatch, because the loop below indexes both lists by the same
    // count.
    ASSERT_EQ(events.size(), c.expected.size()) << c.what;
    for (std::size_t i = 0; i < events.size(); ++i) {
      EXPECT_EQ(events[i].pointer, 0) << c.what;
      EXPECT_EQ(events[i].kind, c.expected[i].first) << c.what << ", event " << i;
      EXPECT_EQ(events[i].position, c.expected[i].second) << c.what << ", event " << i;
    }
  }
}

TEST(DesktopInput, HeldKeysAndTheStickSetTheSteeringVectorWithoutAnyPointerEvent) {
  struct Case {
    std::vector<std::string> keys;
    Vec2 stick;
    Vec2 steering;
  };
  // A sum longer than 1 is scaled back to 1, a shorter one is kept. W with the stick at 0.75 gives
  // (0.75, 1) with length 1.25, hence (0.6, 0.8).
  const std::vector<Case> cases = {
      {{"Up"}, {}, {0, 1}},
      {{"A"}, {}, {-1, 0}},
      {{"Right", "S"}, {}, {0.7071068f, -0.7071068f}},  // a diagonal is no longer than a straight
      {{"Left", "D"}, {}, {0, 0}},                      // opposite keys cancel
      {{}, {0.8f, 0.0f}, {0.8f, 0}},                    // the stick keeps how far it is pushed
      {{}, {1, 1}, {0.7071068f, 0.7071068f}},
      {{}, {0.1f, 0.1f}, {0, 0}},                       // inside the dead zone: nothing held
      {{"W"}, {0.1f, 0.1f}, {0, 1}},
      {{"W"}, {0.75f, 0}, {0.6f, 0.8f}},                // keys and stick add up, then shorten to 1
  };
  for (const Case& c : cases) {
    Fixture f;
    for (const auto& k : c.keys) f.input.key(k, true);
    f.input.stick(c.stick);
    f.input.update();
    const Vec2 s = f.world.input().steering();
    EXPECT_NEAR(s.x, c.steering.x, 1e-5f) << c.keys.size() << " keys, stick " << c.stick.x << "," << c.stick.y;
    EXPECT_NEAR(s.y, c.steering.y, 1e-5f) << c.keys.size() << " keys, stick " << c.stick.x << "," << c.stick.y;
    // take() runs the frame that also makes the key events readable, so it has to come before the
    // next check.
    EXPECT_TRUE(take(f.world).empty()) << "steering makes up no pointer events";
    EXPECT_EQ(f.world.input().key_events().size(), c.keys.size()) << "the keys still arrive as keys";
  }
}

TEST(DesktopInput, LettingGoOfTheKeysAndTheStickZeroesTheSteeringVector) {
  Fixture f;
  f.input.key("Left", true);
  f.input.stick({0, 0.9f});
  f.input.update();
  // Makes sure that something was held, or the zero at the end would prove nothing.
  EXPECT_NE(f.world.input().steering(), (Vec2{0, 0}));
  f.input.key("Left", false);
  f.input.stick({0.05f, -0.1f});  // a stick that springs back rarely rests at exactly zero
  f.input.update();
  EXPECT_EQ(f.world.input().steering(), (Vec2{0, 0}));
}

TEST(DesktopInput, APressWhileKeysAreHeldIsThePrimaryPointer) {
  Fixture f;
  f.input.key("Right", true);
  f.input.update();
  f.input.touch_down(4, {0.5f, 0.5f});
  f.input.update();
  const auto events = take(f.world);
  ASSERT_EQ(events.size(), 1u);
  EXPECT_EQ(events[0].kind, Kind::Down);
  EXPECT_EQ(events[0].pointer, 0);
  EXPECT_TRUE(f.world.input().pointer_held());
  EXPECT_EQ(f.world.input().steering(), (Vec2{1, 0})) << "which of the two steers is the game's choice";
}

TEST(DesktopInput, LosingFocusReleasesEverythingHeld) {
  Fixture f;
  f.input.mouse_down({100, 100});
  f.input.touch_down(3, {0.1f, 0.1f});
  f.input.key("Escape", true);
  f.input.stick({-1, 0});
  f.input.update();
  // Uses up the two presses and the key press, so that the counts below see just the releases.
  take(f.world);
  f.input.release_all();
  // Steering drops to zero inside release_all(), without waiting for update() or a frame.
  EXPECT_EQ(f.world.input().steering(), (Vec2{0, 0}));
  f.world.frame(1.0f / 60);
  // One release for the mouse and one for the finger.
  EXPECT_EQ(f.world.input().pointer_events().size(), 2u);
  EXPECT_FALSE(f.world.input().pointer_held());
  ASSERT_EQ(f.world.input().key_events().size(), 1u);
  EXPECT_FALSE(f.world.input().key_events()[0].down);
  // update() works the vector out again from the remembered keys and stick, so it would bring back
  // anything that release_all() had merely hidden.
  f.input.update();
  EXPECT_EQ(f.world.input().steering(), (Vec2{0, 0})) << "the stick was let go too";
}
