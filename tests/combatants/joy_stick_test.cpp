#include <gtest/gtest.h>

#include "app/game_services.h"
#include "combatants/joy_stick_view.h"
#include "platform/render/animator.h"
#include "tests/combatants/battle_fixture.h"

using namespace platform;

TEST(JoyStick, IgnoresEveryPointerEventBeforeTheBattleOpens) {
  fixture::Battle b;
  // The countdown holds the battle closed for the whole test: only two frames of 0.02 seconds are
  // run.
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
  // The calls above go straight to the joystick. This press enters through the input queue
  // instead, so a frame has to run before the hint is checked.
  b.world.input().queue(PointerEvent{PointerEvent::Kind::Down, {50, 50}, 0});
  b.world.frame(0.02f);
  EXPECT_TRUE(b.player->Tutorial) << "the hint stays until the battle opens";
}

TEST(JoyStick, GivesTheUnitDirectionFromThePressPoint) {
  struct Case {
    Vec2 to;
    Vec3 expected;
  };
  // Each direction is the offset from the press point (300, 300) divided by its length. For (200,
  // 200) the offset is (-100, -100) with length 141.42, which gives -0.7071 on both axes.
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
    // Each case presses again without a release in between, so a second press has to start afresh
    // and not keep the direction of the drag before it.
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
  // The 200 pixels of the drag give only a direction of length 1. The distance comes from
  // moveSpeed: 5 units a second for one second is the 5 expected below.
  b.joy->PointDown({500, 800});
  b.joy->Drag({700, 800});
  fixture::Run(b.world, 1.0f);
  const Vec3 end = b.player->transform().position();
  EXPECT_NEAR(end.x - start.x, 5.0f, 0.3f);
  EXPECT_NEAR(end.z, start.z, 0.05f);
  EXPECT_LT(distance(b.player->transform().forward(), Vec3::right()), 0.01f) << "it faces where it runs";
  b.joy->Drop();
  // A short run after the release lets the player come to rest before the reference position is
  // taken. The next half second then measures drift alone.
  fixture::Run(b.world, 0.1f);
  const Vec3 stopped = b.player->transform().position();
  fixture::Run(b.world, 0.5f);
  EXPECT_LT(distance(b.player->transform().position(), stopped), 0.02f) << "released, it stands still";
}

TEST(JoyStick, FollowsTheSteeringVectorOnceTheBattleOpensAndDropsWhenItIsLetGo) {
  struct Case {
    Vec2 steering;
    Vec3 joyVec;
  };
  // The steering vector is normalised: (0.3, 0.4) has length 0.5, so it becomes (0.6, 0.8).
  const Case cases[] = {
      {{1, 0}, {1, 0, 0}},
      {{0, -0.5f}, {0, -1, 0}},  // a stick pushed half way still gives a unit direction
      {{0.3f, 0.4f}, {0.6f, 0.8f, 0}},
  };
  fixture::Battle b;
  fixture::Load(b, {.bots = 1, .countdown = true, .physics = false});
  auto& anim = b.player->object().add<render::Animator>();
  b.world.input().set_steering({1, 0});
  b.world.frame(0.02f);
  EXPECT_EQ(b.joy->joyVec, Vec3::zero()) << "nothing steers before the battle opens";
  EXPECT_FALSE(b.joy->isPlayerMoving);
  // The steering set above stays held throughout the countdown. The assertion after this run makes
  // sure that the cases test an open battle.
  fixture::Run(b.world, 1.6f);
  ASSERT_TRUE(b.battle->GameStart);
  for (const Case& c : cases) {
    b.world.input().set_steering(c.steering);
    b.world.frame(0.02f);
    EXPECT_EQ(b.joy->joyVec, c.joyVec) << c.steering.x << "," << c.steering.y;
    EXPECT_TRUE(b.joy->isPlayerMoving);
    EXPECT_TRUE(anim.get_bool("_Run"));
    EXPECT_FALSE(anim.get_bool("_Idle"));
  }
  // An empty vector stands for letting go. It takes a frame to clear joyVec and to switch the
  // animator from running back to idle.
  b.world.input().set_steering({});
  b.world.frame(0.02f);
  EXPECT_EQ(b.joy->joyVec, Vec3::zero());
  EXPECT_FALSE(b.joy->isPlayerMoving);
  EXPECT_FALSE(anim.get_bool("_Run"));
  EXPECT_TRUE(anim.get_bool("_Idle"));
}

TEST(JoyStick, APressOnTheAreaTakesOverFromTheKeysUntilItIsReleased) {
  fixture::Battle b;
  fixture::Load(b, {.bots = 1, .physics = false});
  b.world.input().set_steering({1, 0});
  b.world.frame(0.02f);
  ASSERT_EQ(b.joy->joyVec, (Vec3{1, 0, 0}));
  EXPECT_TRUE(b.joy->FollowsSteering());

  b.joy->PointDown({300, 300});
  // Steering is still (1, 0) in this frame. If the frame step read it during a press, joyVec would
  // go back to (1, 0, 0) and not stay at zero.
  b.world.frame(0.02f);
  EXPECT_EQ(b.joy->joyVec, Vec3::zero()) << "a fresh press holds still until it drags";
  EXPECT_TRUE(b.joy->isPlayerMoving);
  b.joy->Drag({300, 500});
  b.world.frame(0.02f);
  EXPECT_EQ(b.joy->joyVec, (Vec3{0, 1, 0})) << "the drag, not the keys";
  EXPECT_FALSE(b.joy->FollowsSteering());

  // The release clears the direction at once, and the held keys take over again only in the frame
  // after it. Both moments are checked.
  b.joy->Drop();
  EXPECT_EQ(b.joy->joyVec, Vec3::zero());
  b.world.frame(0.02f);
  EXPECT_EQ(b.joy->joyVec, (Vec3{1, 0, 0})) << "released, the keys still held steer again";
  EXPECT_TRUE(b.joy->FollowsSteering());

  // With no steering ever held, a drag is left alone by the frame steps.
  b.world.input().set_steering({});
  // This frame lets the joystick see that the keys were let go before the new press begins.
  b.world.frame(0.02f);
  b.joy->PointDown({300, 300});
  b.joy->Drag({100, 300});
  fixture::Run(b.world, 0.1f);
  EXPECT_EQ(b.joy->joyVec, (Vec3{-1, 0, 0}));
  EXPECT_TRUE(b.joy->isPlayerMoving);
}

TEST(JoyStick, TheSteeringVectorMovesThePlayerOfTheSampleSceneAlongPlusX) {
  World world;
  // Seeding comes before the scene loads, so that random choices made while loading are the same
  // in each run.
  world.random().reseed(7);
  tilefall::install_game(world, tilefall::ServiceChoice{false, false});
  ASSERT_TRUE(world.load_scene("SampleScene"));
  fixture::Run(world, 2.5f);  // past the countdown
  ASSERT_TRUE(InGameManager::instance.in(world) && InGameManager::instance.in(world)->GameStart);
  GameObject* player = world.find("Player");
  ASSERT_TRUE(player);
  const Vec3 start = player->transform().position();
  world.input().set_steering({1, 0});
  fixture::Run(world, 1.0f);
  const Vec3 end = player->transform().position();
  // A full second at 7.5 units a second would give 7.5 units, so the bound of 5 leaves a third of
  // the way as slack.
  EXPECT_GT(end.x - start.x, 5.0f) << "at 7.5 units a second";
  EXPECT_NEAR(end.z, start.z, 0.25f) << "along x only, but for a jolt where it crosses between tiles";
  world.input().set_steering({});
  fixture::Run(world, 0.1f);
  const Vec3 stopped = player->transform().position();
  fixture::Run(world, 0.5f);
  EXPECT_LT(distance(player->transform().position(), stopped), 0.05f) << "let go, it stands still";
  ASSERT_TRUE(JoyStick::instance.in(world));
  EXPECT_FALSE(JoyStick::instance.in(world)->isPlayerMoving);
}

TEST(JoyStick, ReadsAsNoneOnceDestroyedAndThePlayerThenIgnoresIt) {
  fixture::Battle b;
  fixture::Load(b, {.bots = 1, .physics = true});
  fixture::Run(b.world, 0.2f);
  b.joy->PointDown({0, 0});
  b.joy->Drag({0, 100});
  b.world.destroy(b.joy);
  fixture::Run(b.world, 0.5f);
  EXPECT_FALSE(JoyStick::instance.in(b.world));
  EXPECT_TRUE(b.player->enabled());
}

TEST(JoyStickView, KeepsTheKnobInsideTheRing) {
  struct Case {
    Vec2 finger, knob;
  };
  // With radius 100, a finger at (400, 100) is 300 pixels from the centre (100, 100). Its offset
  // is cut to 100, which puts the knob at (200, 100).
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
