#include "platform/navigation/navigation_system.h"

#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/navigation/nav_agent.h"
#include "platform/navigation/navmesh_build.h"
#include "platform/navigation/navmesh_cache.h"
#include "platform/physics/colliders.h"

namespace platform {

namespace {

constexpr int kMaxAgents = 128;
constexpr float kMaxAgentRadius = 2.0f;
// How far from the surface a point may be and still be taken onto it: the whole arena.
constexpr float kSearchExtents[3] = {500.0f, 50.0f, 500.0f};
// Which of the crowd's avoidance settings agents steer by: the one set_battle_avoidance fills.
constexpr unsigned char kAvoidanceType = 0;

// Detour's default avoidance tries about 75 velocities per agent per frame (7 directions, 2 rings,
// 5 refinements). A few walkers on an open floor keep apart as well with 5 directions refined three
// times, about 33 tries. Fewer refinements pick coarser velocities: a lone agent then stops short of
// its goal and bots close in on the player differently. The crowd's collision pass still pushes
// touching agents apart either way.
void set_battle_avoidance(dtCrowd& crowd) {
  dtObstacleAvoidanceParams battle = *crowd.getObstacleAvoidanceParams(kAvoidanceType);
  battle.adaptiveDivs = 5;
  battle.adaptiveRings = 2;
  battle.adaptiveDepth = 3;
  crowd.setObstacleAvoidanceParams(kAvoidanceType, &battle);
}

Vec3 to_vec(const float* p) { return {p[0], p[1], p[2]}; }

// Detour allocates its objects with its own allocator, so they must go back through its own free
// functions, not delete.
struct NavMeshFree {
  void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
};
struct QueryFree {
  void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};
struct CrowdFree {
  void operator()(dtCrowd* c) const { dtFreeCrowd(c); }
};

}  // namespace

struct NavigationSystem::Impl {
  std::unique_ptr<dtNavMesh, NavMeshFree> mesh;
  std::unique_ptr<dtNavMeshQuery, QueryFree> query;
  std::unique_ptr<dtCrowd, CrowdFree> crowd;
  dtQueryFilter filter;
  std::vector<NavAgent*> agents;  // every shown agent, in the order they came
  std::uint64_t path_requests = 0;  // destinations handed to the crowd, for tests and tools
  NavBounds bounds;  // of the current mesh

  bool nearest(Vec3 p, dtPolyRef& ref, float out[3]) const {
    if (!query) return false;
    const float pos[3] = {p.x, p.y, p.z};
    float extents[3];
    trimmed_search_extents(pos, kSearchExtents, bounds, extents);
    ref = 0;
    if (dtStatusFailed(query->findNearestPoly(pos, extents, &filter, &ref, out)) || !ref) return false;
    return true;
  }

  dtCrowdAgentParams params_of(const NavAgent& a) const {
    dtCrowdAgentParams p{};
    p.radius = std::clamp(a.radius, 0.01f, kMaxAgentRadius);
    p.height = std::max(a.height, 0.01f);
    p.maxAcceleration = std::max(a.acceleration, 0.0f);
    p.maxSpeed = a.is_stopped() ? 0.0f : std::max(a.speed, 0.0f);
    p.collisionQueryRange = p.radius * 12.0f;
    p.pathOptimizationRange = p.radius * 30.0f;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = kAvoidanceType;
    p.separationWeight = 2.0f;
    return p;
  }

  // Puts an agent on the surface at the walkable point nearest to where its object stands.
  void place(NavAgent& a) {
    a.slot_ = -1;
    if (!crowd) return;
    float on[3];
    dtPolyRef ref;
    // Takes the offset off to search from the object's foot; it is added back when the position is
    // written.
    const Vec3 pos = a.transform().position() - Vec3{0, a.base_offset, 0};
    if (!nearest(pos, ref, on)) return;
    const dtCrowdAgentParams p = params_of(a);
    a.slot_ = crowd->addAgent(on, &p);
    if (a.slot_ < 0) {
      log_warning("navigation: no room for agent {}", a.object().name());
      return;
    }
    a.transform().set_position(to_vec(on) + Vec3{0, a.base_offset, 0});
    // Read after the move above, so that frame does not mistake it for a move by game code and
    // place the agent again.
    a.synced_version_ = a.transform().version();
    // A fresh slot has no target, so a kept destination must be sent to the crowd again.
    a.target_changed_ = a.has_destination_;
  }

  void unplace(NavAgent& a) {
    if (crowd && a.slot_ >= 0) crowd->removeAgent(a.slot_);
    a.slot_ = -1;
  }

  void aim(NavAgent& a) {
    a.target_changed_ = false;
    if (a.slot_ < 0) return;
    if (!a.has_destination_) {
      crowd->resetMoveTarget(a.slot_);
      return;
    }
    float on[3];
    dtPolyRef ref;
    if (nearest(a.destination_, ref, on)) {
      ++path_requests;
      crowd->requestMoveTarget(a.slot_, ref, on);
    }
    else crowd->resetMoveTarget(a.slot_);
  }
};

NavigationSystem::NavigationSystem(NavBuildSettings settings) : settings_(settings), impl_(std::make_unique<Impl>()) {}

// The world frees its objects (agents included) before its systems, without hooks: the agent
// list may dangle here and is not read.
NavigationSystem::~NavigationSystem() = default;

bool NavigationSystem::rebuild(GameObject& floor) {
  NavGeometry geometry;
  std::vector<BoxCollider*> boxes;
  floor.get_all_in_children(boxes);
  auto add = [&](Transform& t, Vec3 center, Vec3 size) {
    const Quat r = t.rotation();
    const Vec3 s = scale(t.lossy_scale(), size) * 0.5f;
    const Vec3 c = t.position() + r * scale(center, t.lossy_scale());
    geometry.add_box(c, r * Vec3{s.x, 0, 0}, r * Vec3{0, s.y, 0}, r * Vec3{0, 0, s.z}, settings_.max_slope_degrees);
  };
  for (BoxCollider* b : boxes) add(b->transform(), b->center(), b->size());
  if (boxes.empty()) add(floor.transform(), {}, Vec3::one());

  std::string error;
  // Every battle shrinks its floor through the same stages: a floor seen before is loaded from
  // its stored bytes, which are those a fresh build makes.
  const NavMeshCache::Data data = NavMeshCache::shared().find_or_build(geometry, settings_, error);
  dtNavMesh* built = data ? load_navmesh(*data) : nullptr;
  if (data && !built) error = "loading the surface failed";
  if (!built) {
    log_warning("navigation: no surface from {}: {}", floor.name(), error);
    return false;
  }
  Impl& s = *impl_;
  // The crowd points into the mesh and the query: the old ones go first, agents with them.
  for (NavAgent* a : s.agents) a->slot_ = -1;
  s.crowd.reset();
  s.query.reset();
  s.mesh.reset(built);
  s.bounds = navmesh_bounds(*s.mesh);
  s.query.reset(dtAllocNavMeshQuery());
  s.crowd.reset(dtAllocCrowd());
  if (!s.query || dtStatusFailed(s.query->init(s.mesh.get(), 2048)) || !s.crowd ||
      !s.crowd->init(kMaxAgents, kMaxAgentRadius, s.mesh.get())) {
    log_error("navigation: could not start queries on the new surface");
    s.crowd.reset();
    s.query.reset();
    s.mesh.reset();
    return false;
  }
  set_battle_avoidance(*s.crowd);
  // Everyone who stood on the old surface steps onto the new one and walks on.
  for (NavAgent* a : s.agents) {
    s.place(*a);
    if (a->slot_ >= 0) s.aim(*a);
  }
  return true;
}

bool NavigationSystem::has_surface() const { return impl_->crowd != nullptr; }

std::optional<Vec3> NavigationSystem::nearest_point(Vec3 p) const {
  float on[3];
  dtPolyRef ref;
  if (!impl_->nearest(p, ref, on)) return std::nullopt;
  return to_vec(on);
}

void NavigationSystem::frame(World&, float dt) {
  Impl& s = *impl_;
  if (!s.crowd || !(dt > 0)) return;
  for (NavAgent* a : s.agents) {
    if (a->slot_ >= 0 && a->transform().version() != a->synced_version_) {
      // Game code moved the object: the agent goes with it.
      s.unplace(*a);
    }
    if (a->slot_ < 0) s.place(*a);
    if (a->slot_ < 0) continue;
    dtCrowdAgentParams p = s.params_of(*a);
    s.crowd->updateAgentParameters(a->slot_, &p);
    if (a->target_changed_) s.aim(*a);
  }
  s.crowd->update(dt, nullptr);
  for (NavAgent* a : s.agents) {
    if (a->slot_ < 0) continue;
    const dtCrowdAgent* ag = s.crowd->getAgent(a->slot_);
    Transform& t = a->transform();
    t.set_position(to_vec(ag->npos) + Vec3{0, a->base_offset, 0});
    const Vec3 v{ag->vel[0], 0, ag->vel[2]};
    if (a->update_rotation && v.length_squared() > 0.01f) t.set_rotation(Quat::look_rotation(v));
    a->synced_version_ = t.version();
  }
}

void NavigationSystem::add_agent(NavAgent& a) {
  // An agent listed twice would take two crowd slots and lose track of one.
  if (std::find(impl_->agents.begin(), impl_->agents.end(), &a) != impl_->agents.end()) return;
  a.system_ = this;
  impl_->agents.push_back(&a);
  impl_->place(a);
  if (a.slot_ >= 0) impl_->aim(a);
}

void NavigationSystem::remove_agent(NavAgent& a) {
  impl_->unplace(a);
  std::erase(impl_->agents, &a);
  a.system_ = nullptr;
}

float NavigationSystem::remaining_distance(const NavAgent& a) const {
  if (!a.has_destination_) return 0;
  const Impl& s = *impl_;
  // Until aim has run, the crowd still holds the earlier target, so the straight line to the new
  // destination is used.
  if (a.slot_ < 0 || !s.crowd || a.target_changed_) return distance(a.transform().position(), a.destination_);
  const dtCrowdAgent* ag = s.crowd->getAgent(a.slot_);
  if (ag->targetState == DT_CROWDAGENT_TARGET_NONE || ag->targetState == DT_CROWDAGENT_TARGET_FAILED)
    return distance(to_vec(ag->npos), a.destination_);
  Vec3 at = to_vec(ag->npos);
  const Vec3 target = to_vec(ag->targetPos);
  // The path is still being worked out, so there are no corners to follow yet.
  if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return distance(at, target);
  // Along the corners the crowd steers by; past the last one, straight to the target.
  float left = 0;
  bool reached_end = false;
  for (int i = 0; i < ag->ncorners; ++i) {
    const Vec3 corner = to_vec(&ag->cornerVerts[i * 3]);
    left += distance(at, corner);
    at = corner;
    // From (0, 0, 0) with corners (3, 0, 0) and (3, 0, 4), the second flagged as the end, the sum
    // is 3 + 4 = 7 and nothing is added below.
    reached_end = ag->cornerFlags[i] & DT_STRAIGHTPATH_END;
  }
  if (!reached_end) left += distance(at, target);
  return left;
}

Vec3 NavigationSystem::velocity(const NavAgent& a) const {
  if (a.slot_ < 0 || !impl_->crowd) return {};
  return to_vec(impl_->crowd->getAgent(a.slot_)->vel);
}

void NavigationSystem::stop_changed(NavAgent& a) {
  if (a.slot_ < 0 || !impl_->crowd) return;
  const dtCrowdAgentParams p = impl_->params_of(a);
  impl_->crowd->updateAgentParameters(a.slot_, &p);
  if (a.is_stopped()) {
    // Stand still at once instead of coasting to a halt.
    dtCrowdAgent* ag = impl_->crowd->getEditableAgent(a.slot_);
    // A top speed of 0 alone would let the crowd brake at the agent's acceleration: from 3.5 at 8
    // per second, that takes about 0.44 seconds.
    for (int i = 0; i < 3; ++i) ag->vel[i] = ag->nvel[i] = ag->dvel[i] = 0;
  }
}

std::uint64_t NavigationSystem::path_requests() const { return impl_->path_requests; }

}  // namespace platform
