/*
 * Steps small physics scenes and checks both sides of each body: the object's transform, and what
 * raycasts or the body count say about the simulation. Fifty frames make one second, so a frame is
 * 0.02 seconds and expected positions follow from speed times time. Changes made through
 * components or transforms take effect as frames run, which is why tests step the scene before
 * they look.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "physics_scene.h"
#include "platform/core/log.h"

namespace physics_test {
namespace {

TEST(Bodies, FallUnderGravityWithNoFloorUnderThem) {
  Scene s;
  GameObject& o = s.world.create_object("Player");
  auto& capsule = o.add<CapsuleCollider>();
  capsule.set_radius(0.5f);
  capsule.set_height(2);
  o.add<RigidBody>();
  s.frames(50);  // one second
  // Free fall over one second: about 4.9 units down and 9.81 units per second.
  EXPECT_NEAR(o.transform().position().y, -4.9f, 0.2f);
  EXPECT_NEAR(o.get<RigidBody>()->velocity().y, -9.81f, 0.05f);
}

TEST(Bodies, RestOnAFloorAndFallOnceItIsGone) {
  Scene s;
  GameObject& floor = s.box("Tile", {0, -0.5f, 0}, {2, 1, 2});
  GameObject& b = s.ball("Ball", {0, 0.5f, 0});
  s.frames(200);  // long enough for a body to settle
  EXPECT_NEAR(b.transform().position().y, 0.5f, 0.05f);
  s.world.destroy(&floor);
  s.frames(50);
  // A second of free fall would reach about -4.4.
  EXPECT_LT(b.transform().position().y, -3.0f);
}

TEST(Bodies, TakeTheirVelocityAndKeepItWithoutGravity) {
  Scene s;
  GameObject& b = s.ball("Ball", {0, 0, 0});
  auto& body = *b.get<RigidBody>();
  body.set_use_gravity(false);
  body.set_velocity({2, 0, -1});  // before the body exists: applied when it is built
  s.frames(50);
  EXPECT_NEAR(b.transform().position().x, 2.0f, 1e-3);
  EXPECT_NEAR(b.transform().position().z, -1.0f, 1e-3);
  EXPECT_NEAR(body.velocity().x, 2.0f, 1e-4);
}

TEST(Bodies, FollowATransformThatGameCodeMoved) {
  Scene s;
  GameObject& b = s.ball("Ball", {0, 0, 0});
  b.get<RigidBody>()->set_use_gravity(false);
  // Lets the body be built at the old place first, so the move below has to reach a body that
  // already exists.
  s.frames(2);
  b.transform().set_position({10, 3, 0});
  s.frames(2);
  EXPECT_NEAR(b.transform().position().x, 10.0f, 1e-4);
  // The ray runs along z through the new position, which shows that the body in the simulation
  // moved and not just the transform.
  auto hit = s.physics.raycast({10, 3, -5}, {0, 0, 1}, 10, LayerMask::all());
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &b);
}

TEST(Bodies, KeepUprightWhenTheirTiltIsLocked) {
  Scene s;
  s.physics.set_gravity({0, 0, 0});
  GameObject& b = s.ball("Bot", {0, 0, 0});
  auto& body = *b.get<RigidBody>();
  // Locks the turn about x and z and leaves y free, so of the speeds set next only the 2 about y
  // may have an effect.
  body.set_freeze_rotation({true, false, true});
  body.set_angular_velocity({3, 2, 3});
  s.frames(30);
  EXPECT_NEAR(b.transform().up().y, 1.0f, 1e-4);           // no tilt
  EXPECT_GT(angle_between(b.transform().rotation(), {}), 10.0f);  // but it turned about y
  // Without this the leftover spin would turn the body on from the rotation set next.
  body.set_angular_velocity({});
  body.set_rotation(Quat::euler(0, 90, 0));
  s.frames(2);
  EXPECT_NEAR(angle_between(b.transform().rotation(), Quat::euler(0, 90, 0)), 0.0f, 0.01f);
}

TEST(Bodies, StayWhereTheyAreWhenTheirRigidBodyIsDestroyed) {
  Scene s;
  GameObject& b = s.ball("Ball", {0, 10, 0});
  s.frames(25);
  const float y = b.transform().position().y;
  // Half a second of falling is about 1.2 units, so the ball was really moving when its body is
  // taken away.
  ASSERT_LT(y, 9.0f);
  s.world.destroy(b.get<RigidBody>());
  s.frames(1);  // the body goes at the end of this frame
  const float left_at = b.transform().position().y;
  s.frames(25);
  EXPECT_EQ(b.get<RigidBody>(), nullptr);
  EXPECT_NEAR(left_at, y, 0.2f);
  // Compared exactly, since nothing may move the object any more.
  EXPECT_EQ(b.transform().position().y, left_at);
  // Its collider stays in the scene as a static shape.
  auto hit = s.physics.raycast({0, left_at, -5}, {0, 0, 1}, 10, LayerMask::all());
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &b);
}

TEST(Bodies, GatherTheCollidersOfTheirChildren) {
  Scene s;
  GameObject& root = s.world.create_object("Bot");
  GameObject& spine = s.world.create_object("Spine", &root);
  spine.transform().set_local_position({0, 1, 0});
  spine.add<BoxCollider>().set_size({1, 1, 1});
  auto& body = root.add<RigidBody>();
  body.set_use_gravity(false);
  body.set_velocity({1, 0, 0});
  s.frames(50);
  EXPECT_EQ(s.physics.body_count(), 1u);
  EXPECT_NEAR(root.transform().position().x, 1.0f, 1e-3);
  // Root has moved to x = 1 and the child's box sits one unit above it, so the ray goes through
  // the child's shape. The hit still names the root, which owns the body.
  auto hit = s.physics.raycast({1, 1, -5}, {0, 0, 1}, 10, LayerMask::all());
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &root);
}

TEST(Bodies, LeaveTheSimulationWhileHiddenAndComeBackWithTheirMotion) {
  Scene s;
  GameObject& b = s.ball("Ball", {0, 0, 0});
  auto& body = *b.get<RigidBody>();
  body.set_use_gravity(false);
  body.set_velocity({1, 0, 0});
  s.frames(10);
  b.set_shown(false);
  s.frames(10);
  EXPECT_EQ(s.physics.body_count(), 0u);
  const float x = b.transform().position().x;
  b.set_shown(true);
  s.frames(10);
  EXPECT_EQ(s.physics.body_count(), 1u);
  // Ten frames at 1 unit per second are 0.2 units. The speed was kept while hidden, and the hidden
  // frames themselves added no distance.
  EXPECT_NEAR(b.transform().position().x, x + 0.2f, 1e-3);
}

TEST(Bodies, AShapeOfNoSoundSizeIsLeftOutAndABodyFlungOutOfTheWorldStops) {
  Scene s;
  std::vector<std::string> said;
  const int id = platform::add_log_listener([&](platform::LogLevel, std::string_view t) { said.emplace_back(t); });
  platform::set_log_quiet(true);
  s.box("Floor", {0, -0.5f, 0}, {20, 1, 20});
  // Just below the largest float: finite by itself, but sums and squares of it overflow.
  GameObject& huge = s.ball("Huge", {0, 3, 0}, 3.4e38f);
  GameObject& nan = s.ball("NotANumber", {4, 3, 0}, std::nanf(""));
  GameObject& fast = s.ball("Fast", {-4, 3, 0});
  fast.get<RigidBody>()->set_use_gravity(false);
  // Also finite, so it passes as a speed, but it carries the ball 6e36 units in a single frame.
  fast.get<RigidBody>()->set_velocity({3e38f, 0, 0});
  GameObject& plain = s.ball("Plain", {8, 0.5f, 0});
  s.frames(100);
  platform::set_log_quiet(false);
  platform::remove_log_listener(id);
  for (GameObject* o : {&huge, &nan, &fast, &plain}) {
    const Vec3 p = o->transform().position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << o->name();
  }
  EXPECT_NEAR(plain.transform().position().y, 0.5f, 0.05f) << "the rest of the world goes on";
  // Lines are counted by the quoted object name, which shows that each problem is said once and
  // not in each of the hundred frames.
  int about_huge = 0, about_nan = 0, about_fast = 0;
  for (const auto& line : said) {
    about_huge += line.find("\"Huge\"") != std::string::npos;
    about_nan += line.find("\"NotANumber\"") != std::string::npos;
    about_fast += line.find("\"Fast\"") != std::string::npos;
  }
  EXPECT_EQ(about_huge, 1);
  EXPECT_EQ(about_nan, 1);
  EXPECT_EQ(about_fast, 1);
}

}  // namespace
}  // namespace physics_test
