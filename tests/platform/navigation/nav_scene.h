// A tiny arena for the navigation tests: a square floor whose top is at height 0.
#pragma once

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/navigation/nav_agent.h"
#include "platform/navigation/nav_surface.h"
#include "platform/navigation/navigation_system.h"
#include "platform/physics/colliders.h"

namespace nav_test {

using namespace platform;

inline constexpr float kFrame = 1.0f / 60.0f;

struct Arena {
  World world;
  NavigationSystem& nav = world.add_system<NavigationSystem>();
  GameObject& floor = world.create_object("RealMap");

  /// A floor of `side` by `side` units; the surface is built at once unless told otherwise.
  explicit Arena(float side = 10, bool build = true) {
    floor.transform().set_position({0, -0.5f, 0});
    floor.transform().set_local_scale({side, 1, side});
    floor.add<BoxCollider>();
    floor.add<NavSurface>();
    if (build) floor.get<NavSurface>()->rebuild();
  }

  NavAgent& agent(const char* name, Vec3 at) {
    GameObject& o = world.create_object(name);
    o.transform().set_position(at);
    return o.add<NavAgent>();
  }

  void frames(int n) {
    for (int i = 0; i < n; ++i) world.frame(kFrame);
  }

  /// Runs frames until the agent is within `reach` of its destination, at most `limit` frames.
  int walk(NavAgent& a, int limit = 600, float reach = 1.0f) {
    for (int i = 1; i <= limit; ++i) {
      world.frame(kFrame);
      if (a.remaining_distance() <= reach) return i;
    }
    return -1;
  }
};

}  // namespace nav_test
