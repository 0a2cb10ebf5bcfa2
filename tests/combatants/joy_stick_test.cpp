#include <gtest/gtest.h>

#include "combatants/joy_stick_view.h"
#include "tests/combatants/battle_fixture.h"

using namespace platform;

TEST(JoyStick, IgnoresEveryPointerEventBeforeTheBattleOpens) {
  fixture::Battle b;
  fixture::Load(b, {.bots = 1, .countdown = true, .physics = false});
  auto& hint = b.world.create_object("Tutorial");
  b.player->Tutorial = &hint;
  b.world.frame(0.02f);
  b.joy->PointDown({100, 100});
  b.joy->Drag({300, 100});
  EXPECT_EQ(b.joy->joyVec, Vec3::zero());
  EXPECT_FALSE(b.joy->isPlayerMoving);
  EXPECT_EQ(b.joy->stickFirstPosition, Vec3::zero());
  b.joy->Drop();
  b.world.input().queue(PointerEvent{PointerEvent::Kind::Down, {50, 50}, 0});
  b.world.frame(0.02f);
  EXPECT_TRUE(b.player->Tutorial) << "the hint stays until the battle opens";
}

TEST(JoyStick, GivesTheUnitDirectionFromThePressPoint) {
  struct Case {
    Vec2 to;
    Vec3 expected;
  };
  const Case cases[] = {
      {{400, 300}, {1, 0, 0}},           // straight right
      {{300, 500}, {0, 1, 0}},           // straight up the screen
      {{200, 200}, {-0.7071068f, -0.7071068f, 0}},
      {{300, 300}, {0, 0, 0}},           // back at the press point
      {{300.000001f, 300}, {0, 0, 0}},   // closer than the smallest length that counts
  };
  fixture::Battle b;
  fixture::Load(b, {.bots = 1, .physics = false});
  b.world.frame(0.02f);
  for (const Case& c : cases) {
    b.joy->PointDown({300, 300});
    b.joy->Drag(c.to);
    EXPECT_EQ(b.joy->joyVec, c.expected) << c.to.x << "," << c.to.y;
    EXPECT_TRUE(b.joy->isPlayerMoving) << "a drag back to the press point still counts as moving";
  }
  b.joy->Drop();
  EXPECT_EQ(b.joy->joyVec, Vec3::zero());
  EXPECT_FALSE(b.joy->isPlayerMoving);
}

TEST(JoyStick, ADragStraightRightMovesThePlayerAlongPlusX) {
  fixture::Battle b;
  fixture::Load(b, {.bots = 1, .physics = true});
  b.player->moveSpeed = 5;
  fixture::Run(b.world, 0.2f);  // settle on the floor
  const Vec3 start = b.player->transform().position();
  b.joy->PointDown({500, 800});
  b.joy->Drag({700, 800});
  fixture::Run(b.world, 1.0f);
  const Vec3 end = b.player->transform().position();
  EXPECT_NEAR(end.x - start.x, 5.0f, 0.3f);
  EXPECT_NEAR(end.z, start.z, 0.05f);
  EXPECT_LT(distance(b.player->transform().forward(), Vec3::right()), 0.01f) << "it faces where it runs";
  b.joy->Drop();
  fixture::Run(b.world, 0.1f);
  const Vec3 stopped = b.player->transform().position();
  fixture::Run(b.world, 0.5f);
  EXPECT_LT(distance(b.player->transform().position(), stopped), 0.02f) << "released, it stands still";
}

TEST(JoyStick, ReadsAsNoneOnceDestroyedAndThePlayerThenIgnoresIt) {
  fixture::Battle b;
  fixture::Load(b, {.bots = 1, .physics = true});
  fixture::Run(b.world, 0.2f);
  b.joy->PointDown({0, 0});
  b.joy->Drag({0, 100});
  b.world.destroy(b.joy);
  fixture::Run(b.world, 0.5f);
  EXPECT_FALSE(JoyStick::instance);
  EXPECT_TRUE(b.player->enabled());
}

TEST(JoyStickView, KeepsTheKnobInsideTheRing) {
  struct Case {
    Vec2 finger, knob;
  };
  const Case cases[] = {
      {{110, 100}, {110, 100}},  // inside: under the finger
      {{100, 100}, {100, 100}},  // at the press point
      {{400, 100}, {200, 100}},  // far right: at the edge, 100 away
      {{100, -500}, {100, 0}},   // far down
  };
  for (const Case& c : cases) {
    const Vec2 k = JoyStickView::KnobCentre({100, 100}, c.finger, 100);
    EXPECT_NEAR(k.x, c.knob.x, 1e-3f);
    EXPECT_NEAR(k.y, c.knob.y, 1e-3f);
  }
}
