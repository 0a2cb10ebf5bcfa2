// The player's floor marker stays at the player's feet, square to the world, and goes with it.
#include <gtest/gtest.h>

#include "combatants/floor_marker.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

using namespace platform;

TEST(FloorMarker, FollowsItsTargetsFeetUnturnedAndGoesWhenTheTargetGoes) {
  World world;
  GameObject& player = world.create_object("Player");
  player.transform().set_position({1, 0, 2});
  GameObject& ring = world.create_object("PlayerMarker");
  auto& marker = ring.add<FloorMarker>();
  marker.Target = &player.transform();
  marker.Lift = 0.05f;
  world.frame(0.02f);
  EXPECT_EQ(ring.transform().position(), (Vec3{1, 0.05f, 2}));

  // The player runs and turns, and falls a little: the ring keeps under its feet without turning.
  player.transform().set_position({-3, -0.4f, 5});
  player.transform().set_rotation(Quat::euler(20, 90, 10));
  world.frame(0.02f);
  EXPECT_LT((ring.transform().position() - Vec3{-3, -0.35f, 5}).length(), 1e-5f);
  EXPECT_EQ(ring.transform().rotation(), Quat::identity());

  world.destroy(&player);
  world.frame(0.02f);
  world.frame(0.02f);
  EXPECT_EQ(world.find("PlayerMarker"), nullptr) << "the marker goes with the player";
}
