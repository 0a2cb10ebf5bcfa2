#include <gtest/gtest.h>

#include <cmath>

#include "nav_scene.h"

namespace nav_test {
namespace {

bool on_floor(Vec3 p, float half_side) { return std::fabs(p.x) <= half_side && std::fabs(p.z) <= half_side; }

TEST(Surfaces, AfterShrinkingKeepAgentsOnTheSmallerSurface) {
  Arena arena(20);
  NavAgent& corner = arena.agent("Corner", {8, 0, 8});
  NavAgent& walker = arena.agent("Walker", {-8, 0, 0});
  walker.set_destination({8, 0, -8});
  arena.frames(20);

  // The floor shrinks to 6 by 6 as a stage does, and the surface is rebuilt.
  arena.floor.transform().set_local_scale({6, 1, 6});
  ASSERT_TRUE(arena.floor.get<NavSurface>()->rebuild());
  for (NavAgent* a : {&corner, &walker}) {
    SCOPED_TRACE(a->object().name());
    EXPECT_TRUE(on_floor(a->transform().position(), 3.0f));
    auto nearest = arena.nav.nearest_point(a->transform().position());
    ASSERT_TRUE(nearest);
    EXPECT_LT(distance(*nearest, a->transform().position()), 0.05f);
  }
  // The walker keeps going, to the nearest reachable point of its old destination.
  ASSERT_GT(arena.walk(walker), 0);
  EXPECT_TRUE(on_floor(walker.transform().position(), 3.0f));
  EXPECT_GT(walker.transform().position().x, 1.0f);
  EXPECT_LT(walker.transform().position().z, -1.0f);
  arena.frames(60);
  EXPECT_TRUE(on_floor(corner.transform().position(), 3.0f));
}

TEST(Surfaces, FollowTheBoxesOfTheFloorAndItsTiles) {
  World world;
  auto& nav = world.add_system<NavigationSystem>();
  GameObject& floor = world.create_object("RealMap");
  for (int i = 0; i < 2; ++i) {
    GameObject& tile = world.create_object("Tile", &floor);
    tile.transform().set_position({i == 0 ? -3.0f : 3.0f, -0.5f, 0});
    tile.add<BoxCollider>().set_size({4, 1, 4});
  }
  ASSERT_TRUE(nav.rebuild(floor));
  struct Case {
    Vec3 point;
    bool walkable;
  };
  // Two tiles with a gap between x = -1 and x = 1.
  for (const Case c : {Case{{-3, 0, 0}, true}, Case{{3, 0, 1}, true}, Case{{0, 0, 0}, false}}) {
    auto p = nav.nearest_point(c.point);
    ASSERT_TRUE(p);
    EXPECT_EQ(distance(*p, c.point) < 0.25f, c.walkable) << c.point.x << "," << c.point.z;
  }
}

TEST(Surfaces, KeepTheOldSurfaceWhenARebuildFindsNothingToWalkOn) {
  Arena arena(10);
  ASSERT_TRUE(arena.nav.has_surface());
  // Smaller than the agent's width once the edges are kept clear.
  arena.floor.transform().set_local_scale({0.6f, 1, 0.6f});
  EXPECT_FALSE(arena.floor.get<NavSurface>()->rebuild());
  EXPECT_TRUE(arena.nav.has_surface());
  auto p = arena.nav.nearest_point({4, 0, 4});
  ASSERT_TRUE(p);
  EXPECT_GT(p->x, 3.0f);  // still the old 10 by 10 surface
}

TEST(Surfaces, AnswerNothingBeforeTheFirstBuild) {
  Arena arena(10, false);
  EXPECT_FALSE(arena.nav.has_surface());
  EXPECT_FALSE(arena.nav.nearest_point({0, 0, 0}));
  arena.frames(5);  // a frame with agents and no surface does nothing
}

}  // namespace
}  // namespace nav_test
