// The navigation service: a Recast surface built at run time and a DetourCrowd of agents.
//
// Install it once with world.add_system<NavigationSystem>(). rebuild(floor) may be called at
// any time (the floor shrinks between stages); agents that stood on the old surface are
// brought to the nearest walkable point of the new one and keep their destinations. Each
// frame the crowd moves and every agent's transform follows it.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/core/math.h"
#include "platform/core/system.h"

namespace platform {

class NavAgent;

/// How fine the surface is and which agents it is made for.
struct NavBuildSettings {
  float cell_size = 0.2f;
  float cell_height = 0.2f;
  /// The surface keeps this far from its edges.
  float agent_radius = 0.5f;
  float agent_height = 2.0f;
  float max_climb = 0.4f;
  float max_slope_degrees = 45.0f;
};

class NavigationSystem : public System {
 public:
  explicit NavigationSystem(NavBuildSettings settings = {});
  ~NavigationSystem() override;

  /// Builds the surface from the floor's current scaled boxes; false, with a log line and the
  /// old surface kept, when nothing walkable comes out.
  bool rebuild(GameObject& floor);
  bool has_surface() const;
  /// The walkable point nearest to `point`, or none without a surface.
  std::optional<Vec3> nearest_point(Vec3 point) const;

  void frame(World& world, float dt) override;

  const NavBuildSettings& settings() const { return settings_; }
  /// How many destinations have been handed to the crowd to plan a path to since the start, for
  /// tests and tools.
  std::uint64_t path_requests() const;

  // Called by the agents.
  void add_agent(NavAgent& agent);
  void remove_agent(NavAgent& agent);
  float remaining_distance(const NavAgent& agent) const;
  Vec3 velocity(const NavAgent& agent) const;
  void stop_changed(NavAgent& agent);

 private:
  struct Impl;
  NavBuildSettings settings_;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
