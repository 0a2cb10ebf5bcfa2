/*
 * Flies a ball through a World in fixed steps and reads its trail from the items that build_frame
 * returns. A Trail needs frames to gather the way behind the ball, so the tests first run one
 * frame at the starting place and then move the ball before each further frame. The ball's own
 * item comes first and the copies follow, nearest to the ball first. Copies are checked for place,
 * size and look, and for being absent when the way is too short, unmoving or forgotten.
 */
#include <gtest/gtest.h>

#include <vector>

#include "platform/render/trail.h"
#include "scene_fixture.h"

using namespace tilefall_test;

namespace {

constexpr float kDt = 0.02f;
constexpr Color kShooter{0.2f, 0.5f, 0.95f};

// A small ball with a trail of four copies reaching back 0.05 s.
GameObject& make_ball_with_trail(World& world, Vec3 at) {
  GameObject& ball = world.create_object("Ball");
  ball.transform().set_position(at);
  ball.transform().set_local_scale({0.4f, 0.4f, 0.4f});
  ball.add<MeshRenderer>(MeshKind::Sphere, kShooter).unlit = true;
  auto& trail = ball.add<Trail>();
  trail.copies = 4;
  // Four copies over 0.05 s stand 0.0125 s apart, a spacing that the expected places and counts
  // below are worked out from.
  trail.seconds = 0.05f;
  trail.end_scale = 0.25f;
  return ball;
}

// Moves the object `step` each frame for `frames` frames.
void fly(World& world, GameObject& o, Vec3 step, int frames) {
  for (int i = 0; i < frames; ++i) {
    // The move comes before the frame, so that the frame sees the ball at its new place.
    o.transform().set_position(o.transform().position() + step);
    world.frame(kDt);
  }
}

// Length of the matrix's first axis, which is the object's scale along x.
float axis_length(const Mat4& m) { return Vec3{m.m[0], m.m[1], m.m[2]}.length(); }

}  // namespace

TEST(Trail, FollowsAMovingObjectWithShrinkingCopiesInItsRenderersColour) {
  World world;
  auto& system = world.add_system<RenderSystem>();
  GameObject& ball = make_ball_with_trail(world, {0, 1, 0});
  world.frame(kDt);
  fly(world, ball, {0.2f, 0, 0}, 10);  // 10 units a second along x

  const RenderFrame& f = system.build_frame(world, 1);
  ASSERT_EQ(f.items.size(), 5u) << "the ball and its four copies";
  const Vec3 head = ball.transform().position();
  EXPECT_NEAR(f.items[0].model.m[12], head.x, 1e-5f);
  float last_size = axis_length(f.items[0].model);
  for (int i = 1; i <= 4; ++i) {
    // The ball ends at x = 2, so the copies belong at 1.875, 1.75, 1.625 and 1.5. Most of these
    // lie between two frames' positions, so they have to be interpolated.
    const DrawItem& copy = f.items[static_cast<std::size_t>(i)];
    // Copy i stands where the ball was 0.0125 * i s ago: 0.125 * i units back along its way.
    EXPECT_NEAR(copy.model.m[12], head.x - 0.125f * static_cast<float>(i), 1e-4f) << "copy " << i;
    EXPECT_NEAR(copy.model.m[13], head.y, 1e-5f);
    EXPECT_NEAR(copy.model.m[14], head.z, 1e-5f);
    EXPECT_EQ(copy.mesh, MeshKind::Sphere);
    EXPECT_TRUE(copy.unlit);
    EXPECT_EQ(copy.paint_texture, -1);
    EXPECT_FLOAT_EQ(copy.color.r, kShooter.r);
    EXPECT_FLOAT_EQ(copy.color.g, kShooter.g);
    EXPECT_FLOAT_EQ(copy.color.b, kShooter.b);
    const float size = axis_length(copy.model);
    EXPECT_LT(size, last_size) << "each copy is smaller than the one before";
    last_size = size;
  }
  EXPECT_NEAR(last_size, 0.4f * 0.25f, 1e-5f) << "the last copy at the end scale";
}

TEST(Trail, DrawsOnlyTheCopiesThatTheWayKeptReachesBackTo) {
  // Copies stand 0.0125 s apart; at 0.02 s a frame, k frames of flight reach back 0.02 * k s.
  struct Case {
    const char* what;
    int moving_frames;
    Vec3 step;
    bool renderer_on, trail_on;
    // Counts the ball as well as its copies. One frame reaches back 0.02 s, past copy 1 at 0.0125
    // s but not copy 2 at 0.025 s, which gives 2 items. Two frames reach 0.04 s, past copy 3 at
    // 0.0375 s, which gives 4. A ball standing still has no way behind it and is drawn alone.
    std::size_t items;
  };
  const Case cases[] = {
      {"just spawned", 0, {0.2f, 0, 0}, true, true, 1},
      {"one frame of flight", 1, {0.2f, 0, 0}, true, true, 2},
      {"two frames of flight", 2, {0.2f, 0, 0}, true, true, 4},
      {"a long flight", 20, {0.2f, 0, 0}, true, true, 5},
      {"standing still", 20, {0, 0, 0}, true, true, 1},
      {"trail disabled", 20, {0.2f, 0, 0}, true, false, 1},
      {"renderer disabled", 20, {0.2f, 0, 0}, false, true, 0},
  };
  for (const Case& c : cases) {
    World world;
    auto& system = world.add_system<RenderSystem>();
    GameObject& ball = make_ball_with_trail(world, {0, 1, 0});
    ball.get<MeshRenderer>()->set_enabled(c.renderer_on);
    ball.get<Trail>()->set_enabled(c.trail_on);
    world.frame(kDt);
    fly(world, ball, c.step, c.moving_frames);
    EXPECT_EQ(system.build_frame(world, 1).items.size(), c.items) << c.what;
  }
}

TEST(Trail, ForgetsTheWayWhenShownAgain) {
  // A ball hidden, moved far off and shown again must not streak back to where it was.
  World world;
  auto& system = world.add_system<RenderSystem>();
  GameObject& ball = make_ball_with_trail(world, {0, 1, 0});
  world.frame(kDt);
  fly(world, ball, {0.2f, 0, 0}, 10);
  ball.set_shown(false);
  // This frame runs while the ball is hidden, before it is moved and shown again.
  world.frame(kDt);
  ball.transform().set_position({-20, 1, 5});
  ball.set_shown(true);
  world.frame(kDt);
  EXPECT_EQ(system.build_frame(world, 1).items.size(), 1u) << "no copy yet where it was";
  // The new flight runs from z = 5 to z = 7, so the last copy, 0.5 units back, is at 6.5. A copy
  // that still used the old way would be off x = -20.
  fly(world, ball, {0, 0, 0.2f}, 10);
  const RenderFrame& f = system.build_frame(world, 1);
  ASSERT_EQ(f.items.size(), 5u);
  for (const DrawItem& item : f.items) {
    EXPECT_NEAR(item.model.m[12], -20, 1e-4f);
    EXPECT_GT(item.model.m[14], 5.0f) << "every copy lies on the new way";
  }
}
