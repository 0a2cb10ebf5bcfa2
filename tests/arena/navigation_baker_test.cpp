/*
 * Checks that a NavigationBaker provides a surface as soon as its object is shown, and that the
 * surface fits a rescaled floor one frame later.
 */
#include <gtest/gtest.h>

#include "arena/navigation_baker.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/navigation/nav_surface.h"
#include "platform/navigation/navigation_system.h"

using namespace platform;

TEST(NavigationBaker, BuildsItsSurfaceWhenCreatedAndFollowsTheFloorEveryFrame) {
  set_log_quiet(true);
  World world;
  auto& nav = world.add_system<NavigationSystem>();
  auto& floor = world.create_object("RealMap");
  floor.transform().set_position({0, -0.5f, 0});
  floor.transform().set_local_scale({20, 1, 20});
  auto& surface = floor.add<NavSurface>();
  auto& holder = world.create_object("Baker");
  // Hidden during setup, so that `surfaces` is assigned before creation uses it.
  holder.set_shown(false);
  holder.add<NavigationBaker>().surfaces = &surface;
  ASSERT_FALSE(nav.has_surface());
  holder.set_shown(true);  // created here
  ASSERT_TRUE(nav.has_surface());
  // A floor of scale 20 reaches x = 10 and covers x = 8; at scale 6 it ends at 3.
  EXPECT_GT(nav.nearest_point({8, 0, 0})->x, 7.0f);

  floor.transform().set_local_scale({6, 1, 6});
  world.frame(0.02f);
  EXPECT_LT(nav.nearest_point({8, 0, 0})->x, 3.01f) << "rebuilt for the smaller floor";
  set_log_quiet(false);
}
