#include "bench/platform/physics/raw_load.h"

#include <btBulletDynamicsCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdlib>
#include <ctime>
#include <memory>
#include <string>
#include <vector>

#include "platform/navigation/navmesh_build.h"

namespace rawload {

using Clock = std::chrono::steady_clock;
using namespace platform;

namespace {

double cpu_seconds() {
  timespec t{};
  clock_gettime(CLOCK_PROCESS_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) + 1e-9 * static_cast<double>(t.tv_nsec);
}

struct RawBullet {
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  RawBullet() {
    world.setGravity({0, -9.81f, 0});
    world.setForceUpdateAllAabbs(false);
  }
  ~RawBullet() {
    for (auto& b : bodies) world.removeRigidBody(b.get());
  }
  btRigidBody* add(btCollisionShape* shape, float mass, btVector3 at, int group, int mask, int flags) {
    btVector3 inertia(0, 0, 0);
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform.setOrigin(at);
    bodies.push_back(std::make_unique<btRigidBody>(info));
    btRigidBody* b = bodies.back().get();
    b->setCollisionFlags(b->getCollisionFlags() | flags);
    world.addRigidBody(b, group, mask);
    return b;
  }
};

}  // namespace

Figures run_raw(const Shape& shape, const Plan& plan, int frames) {
  Figures f;
  enum : int { kCombatant = 1, kTileGroup = 2, kBulletGroup = 4 };
  RawBullet bt;
  auto* tile_shape = new btBoxShape({kTile / 2, 0.5f, kTile / 2});
  auto* capsule = new btCapsuleShape(0.5f, 1.0f);
  auto* sphere = new btSphereShape(0.1f);
  bt.shapes.emplace_back(tile_shape);
  bt.shapes.emplace_back(capsule);
  bt.shapes.emplace_back(sphere);
  // The static bodies on a square grid over the floor, row by row: 400 make the 20 by 20 tiles.
  const int side = std::max(1, static_cast<int>(std::ceil(std::sqrt(static_cast<float>(shape.static_bodies)))));
  const float cell = 2 * kHalf / static_cast<float>(side);
  for (int i = 0; i < shape.static_bodies; ++i)
    bt.add(tile_shape, 0, {-kHalf + (static_cast<float>(i / side) + 0.5f) * cell, -0.5f,
                           -kHalf + (static_cast<float>(i % side) + 0.5f) * cell},
           kTileGroup, kCombatant, btCollisionObject::CF_STATIC_OBJECT)->setUserIndex(0);
  std::vector<btRigidBody*> combatants, bullets;
  for (int i = 0; i < shape.combatants; ++i) {
    const Vec3 p = plan.combatant_start[static_cast<std::size_t>(i)];
    btRigidBody* b = bt.add(capsule, 1, {p.x, p.y, p.z}, kCombatant, -1, 0);
    b->setAngularFactor({0, 1, 0});
    b->setActivationState(DISABLE_DEACTIVATION);
    b->setUserIndex(1);
    combatants.push_back(b);
  }
  std::vector<Vec3> bullet_pos(plan.bullet_start.begin(), plan.bullet_start.begin() + shape.bullets);
  for (const Vec3& p : bullet_pos) {
    btRigidBody* b = bt.add(sphere, 0, {p.x, p.y, p.z}, kBulletGroup, kCombatant, btCollisionObject::CF_KINEMATIC_OBJECT);
    b->setUserIndex(0);
    b->setActivationState(DISABLE_DEACTIVATION);
    bullets.push_back(b);
  }

  // The same surface and crowd as the engine run.
  NavGeometry geometry;
  for (int x = 0; x < kTilesPerSide; ++x)
    for (int z = 0; z < kTilesPerSide; ++z)
      geometry.add_box({-kHalf + (x + 0.5f) * kTile, -0.5f, -kHalf + (z + 0.5f) * kTile}, {kTile / 2, 0, 0},
                       {0, 0.5f, 0}, {0, 0, kTile / 2}, 45);
  std::string error;
  dtNavMesh* mesh = build_navmesh(geometry, NavBuildSettings{}, error);
  if (!mesh) std::abort();
  dtNavMeshQuery* query = dtAllocNavMeshQuery();
  query->init(mesh, 2048);
  dtCrowd* crowd = dtAllocCrowd();
  crowd->init(128, 2.0f, mesh);
  dtQueryFilter filter;
  const float extents[3] = {500, 50, 500};
  auto nearest = [&](Vec3 p, dtPolyRef& ref, float* out) {
    const float at[3] = {p.x, p.y, p.z};
    query->findNearestPoly(at, extents, &filter, &ref, out);
  };
  std::mt19937 rng(11);
  std::vector<int> agents;
  const auto agent_count = static_cast<std::size_t>(shape.agents);
  std::vector<Vec3> targets(agent_count);
  std::vector<bool> has_target(agent_count, false);
  for (int i = 0; i < shape.agents; ++i) {
    dtCrowdAgentParams p{};
    p.radius = 0.5f;
    p.height = 2;
    p.maxAcceleration = 8;
    p.maxSpeed = 3.5f;
    p.collisionQueryRange = 6;
    p.pathOptimizationRange = 15;
    p.updateFlags = DT_CROWD_ANTICIPATE_TURNS | DT_CROWD_OPTIMIZE_VIS | DT_CROWD_OPTIMIZE_TOPO |
                    DT_CROWD_OBSTACLE_AVOIDANCE | DT_CROWD_SEPARATION;
    p.obstacleAvoidanceType = 3;
    p.separationWeight = 2;
    float on[3];
    dtPolyRef ref;
    nearest(random_target(rng), ref, on);
    agents.push_back(crowd->addAgent(on, &p));
  }
  auto remaining = [&](int i) -> float {
    if (!has_target[i]) return 0;
    const dtCrowdAgent* ag = crowd->getAgent(agents[i]);
    Vec3 at{ag->npos[0], ag->npos[1], ag->npos[2]};
    const Vec3 target{ag->targetPos[0], ag->targetPos[1], ag->targetPos[2]};
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return distance(at, target);
    float left = 0;
    bool end = false;
    for (int c = 0; c < ag->ncorners; ++c) {
      const Vec3 corner{ag->cornerVerts[c * 3], ag->cornerVerts[c * 3 + 1], ag->cornerVerts[c * 3 + 2]};
      left += distance(at, corner);
      at = corner;
      end = ag->cornerFlags[c] & DT_STRAIGHTPATH_END;
    }
    return end ? left : left + distance(at, target);
  };

  std::vector<std::pair<const void*, const void*>> touching, now;
  double accumulator = 0, clock = kFrame;
  float since_volley = shape.ray_every;
  float rays_due = 0;
  std::size_t next_refired = 0;
  auto frame_step = [&](bool timed_frame, int frame) {
    (void)frame;
    // Physics steps that are due, each with the steering, the step and the new contacts.
    accumulator += kFrame;
    while (accumulator + 1e-7 >= kStep) {
      accumulator -= kStep;
      const int second = int(clock);
      for (int i = 0; i < shape.combatants; ++i) {
        const Vec3 j = plan.joy[static_cast<std::size_t>(i + shape.combatants * second) % plan.joy.size()];
        btRigidBody* b = combatants[static_cast<std::size_t>(i)];
        b->setLinearVelocity({j.x * 5, b->getLinearVelocity().y(), j.z * 5});
      }
      bt.world.stepSimulation(kStep, 0, kStep);
      now.clear();
      for (int m = 0; m < bt.dispatcher.getNumManifolds(); ++m) {
        btPersistentManifold* pm = bt.dispatcher.getManifoldByIndexInternal(m);
        bool touch = false;
        for (int p = 0; p < pm->getNumContacts() && !touch; ++p) touch = pm->getContactPoint(p).getDistance() <= 0.001f;
        if (!touch) continue;
        const void* a = pm->getBody0();
        const void* b = pm->getBody1();
        const std::pair<const void*, const void*> key = a < b ? std::pair{a, b} : std::pair{b, a};
        now.push_back(key);
        // Count what the combatants would hear, as the engine run does.
        if (!std::binary_search(touching.begin(), touching.end(), key) && timed_frame)
          f.contacts += pm->getBody0()->getUserIndex() + pm->getBody1()->getUserIndex();
      }
      std::sort(now.begin(), now.end());
      touching.swap(now);
    }
    // The frame: bullets fly, the crowd walks, arrivals re-target, volleys cast rays.
    for (std::size_t i = 0; i < bullets.size(); ++i) {
      bullet_pos[i] = fly(bullet_pos[i], plan.bullet_dir[i], kFrame);
      bullets[i]->getWorldTransform().setOrigin({bullet_pos[i].x, bullet_pos[i].y, bullet_pos[i].z});
    }
    for (std::size_t i = 0; i < agent_count; ++i)
      if (has_target[i] && !crowd->getAgent(agents[i])->active) has_target[i] = false;
    crowd->update(kFrame, nullptr);
    clock += kFrame;
    if (!timed_frame) return;
    for (std::size_t i = 0; i < agent_count; ++i)
      if (remaining(static_cast<int>(i)) <= 1.0f) {
        targets[i] = random_target(rng);
        float on[3];
        dtPolyRef ref;
        nearest(targets[i], ref, on);
        crowd->requestMoveTarget(agents[i], ref, on);
        has_target[i] = true;
        ++f.arrivals;
      }
    since_volley += kFrame;
    if (since_volley >= shape.ray_every && !combatants.empty()) {
      since_volley -= shape.ray_every;
      // A fraction of a ray is carried to the next volley; each ray leaves a combatant in turn,
      // through its nine muzzles.
      rays_due += shape.rays_per_second * shape.ray_every;
      const int rays = static_cast<int>(rays_due);
      rays_due -= static_cast<float>(rays);
      for (int r = 0; r < rays; ++r) {
        const int s = r % shape.combatants, m = (r / shape.combatants) % 9;
        {
          const btVector3& o = combatants[static_cast<std::size_t>(s)]->getWorldTransform().getOrigin();
          ++f.rays;
          const Vec3 d = muzzle_dir(s, m);
          const Vec3 from = Vec3{float(o.x()), float(o.y()) + 0.5f, float(o.z())} + d * 0.7f;
          const Vec3 to = from + d * 100;
          btCollisionWorld::ClosestRayResultCallback ray({from.x, from.y, from.z}, {to.x, to.y, to.z});
          ray.m_collisionFilterGroup = -1;
          ray.m_collisionFilterMask = kCombatant | kTileGroup;
          bt.world.rayTest(ray.m_rayFromWorld, ray.m_rayToWorld, ray);
          f.ray_hits += ray.hasHit();
          // Each ray fires: the oldest bullet goes out of the world and back in at the muzzle, as a
          // bullet fired and one gone cost the game (whose every counted ray found its mark).
          if (shape.refire_bullets && !bullets.empty()) {
            const std::size_t b = next_refired++ % bullets.size();
            bt.world.removeRigidBody(bullets[b]);
            bullet_pos[b] = {from.x, 1.0f, from.z};
            bullets[b]->getWorldTransform().setOrigin({from.x, 1.0f, from.z});
            bt.world.addRigidBody(bullets[b], kBulletGroup, kCombatant);
            ++f.refired;
          }
        }
      }
    }
  };
  frame_step(false, -1);
  const auto start = Clock::now();
  const double cpu0 = cpu_seconds();
  for (int frame = 0; frame < frames; ++frame) frame_step(true, frame);
  f.cpu_us_per_frame = 1e6 * (cpu_seconds() - cpu0) / frames;
  f.us_per_frame = std::chrono::duration<double, std::micro>(Clock::now() - start).count() / frames;
  dtFreeCrowd(crowd);
  dtFreeNavMeshQuery(query);
  dtFreeNavMesh(mesh);
  return f;
}

}  // namespace rawload
