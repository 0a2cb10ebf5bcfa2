// The battle's physics and navigation load, once through the engine's services and once
// through Bullet and Detour directly:
//   8 capsule combatants moved by velocity on 400 static tiles (a 30 by 30 floor),
//   0, 100 or 500 small kinematic bullets flying level across the arena,
//   72 rays of 100 units (8 shooters by 9 muzzles) every 0.3 s,
//   8 crowd agents that pick a new destination on arrival,
//   60 frames per second, 50 physics steps per second;
// and the time to build the navigation surface of a 30 by 30 floor.
//
//   physics_bench [frames] [bullet counts...]
#include <btBulletDynamicsCommon.h>
#include <DetourCrowd.h>
#include <DetourNavMeshQuery.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/navigation/nav_agent.h"
#include "platform/navigation/navigation_system.h"
#include "platform/navigation/navmesh_build.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigid_body.h"

using namespace platform;
using Clock = std::chrono::steady_clock;

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// At 60 frames and 50 steps per second, six frames carry five physics steps, so one frame in six
// has none.
constexpr float kStep = 0.02f;
constexpr int kTilesPerSide = 20;
constexpr float kTile = 1.5f;  // 20 tiles of 1.5 units: 30 units a side
// Half the side is 20 * 1.5 / 2 = 15, so the floor runs from -15 to 15 and tile centres from
// -14.25 to 14.25.
constexpr float kHalf = kTilesPerSide * kTile / 2;
constexpr float kBulletSpeed = 20.0f;
constexpr float kVolleyEvery = 0.3f;

// The same inputs for both runs: where things start and where they go.
struct Plan {
  std::vector<Vec3> combatant_start, bullet_start, bullet_dir;
  // A flat table of 64 seconds by 8 combatants: combatant i in second s reads entry i + 8 * s,
  // modulo the 512 entries, so the pattern repeats after 64 seconds.
  std::vector<Vec3> joy;  // per combatant, changed every second
  // The fixed seed makes each Plan of a given bullet count identical. Combatant starts are drawn
  // first and so match across bullet counts, while the joy directions come after the bullets and
  // shift with their number. Reordering these loops changes the workload.
  explicit Plan(int bullets) {
    std::mt19937 rng(7);
    std::uniform_real_distribution<float> pos(-kHalf + 2, kHalf - 2), ang(0, 2 * kPi);
    for (int i = 0; i < 8; ++i) combatant_start.push_back({pos(rng), 1.0f, pos(rng)});
    for (int i = 0; i < bullets; ++i) {
      bullet_start.push_back({pos(rng), 1.0f, pos(rng)});
      const float a = ang(rng);
      bullet_dir.push_back({std::cos(a), 0, std::sin(a)});
    }
    for (int i = 0; i < 8 * 64; ++i) {
      const float a = ang(rng);
      joy.push_back({std::cos(a), 0, std::sin(a)});
    }
  }
};

// A bullet flies level and wraps around at the arena's edge, so the count stays the same.
Vec3 fly(Vec3 p, Vec3 dir, float dt) {
  p += dir * (kBulletSpeed * dt);
  // One correction is enough because a frame moves a bullet about 0.33 units, far less than the 30
  // unit width. For example, x = 15.2 becomes -14.8.
  if (p.x > kHalf) p.x -= 2 * kHalf;
  if (p.x < -kHalf) p.x += 2 * kHalf;
  if (p.z > kHalf) p.z -= 2 * kHalf;
  if (p.z < -kHalf) p.z += 2 * kHalf;
  return p;
}

// Shooters face 45 degrees apart and the nine muzzles fan out from -40 to +40 degrees around that:
// shooter 1, muzzle 0 points at 45 - 40 = 5 degrees. The slight downward slope brings a ray from
// 1.5 units up to floor level after about 30 units.
Vec3 muzzle_dir(int shooter, int muzzle) {
  const float a = (shooter * 45 + (muzzle - 4) * 10) * kDegToRad;
  return Vec3{std::sin(a), -0.05f, std::cos(a)}.normalized();
}

// Targets stay one unit inside the floor's edge. Both runs seed their generator with 11 and draw
// the eight start points first, so the walkers start from the same places. Later draws go to
// whichever agent arrives next, which may differ between the runs.
Vec3 random_target(std::mt19937& rng) {
  std::uniform_real_distribution<float> pos(-kHalf + 1, kHalf - 1);
  return {pos(rng), 0.3f, pos(rng)};
}

// The counts are there to show that both runs did comparable work; a time ratio means little if
// one side had far fewer contacts or hits.
struct Figures {
  double us_per_frame = 0;
  long contacts = 0, ray_hits = 0, arrivals = 0;
};

// --- through the engine ------------------------------------------------------------------------

class Flight : public Component {
  TILEFALL_COMPONENT(Flight)
 public:
  Vec3 dir;

 protected:
  // Moves by the frame's delta, not the physics step, as the raw run does for its bullets.
  void on_frame() override { transform().set_position(fly(transform().position(), dir, world().time().delta())); }
};

class Steering : public Component {
  TILEFALL_COMPONENT(Steering)
 public:
  // Borrowed pointers: plan and contacts must be set before the first physics step, which uses
  // plan without a check, and what they point to must outlive the component.
  const Plan* plan = nullptr;
  int index = 0;
  long* contacts = nullptr;

 private:
  RigidBody* rb = nullptr;

 protected:
  void on_physics_step() override {
    const int second = int(world().time().now());
    // Combatant 3 in second 2 reads entry 3 + 8 * 2 = 19.
    const Vec3 j = plan->joy[(index + 8 * second) % plan->joy.size()];
    if (!rb) rb = object().get<RigidBody>();  // looked up once, as game code does
    // The vertical speed is carried over so that gravity still acts; writing zero here would hold
    // a falling body up.
    rb->set_velocity({j.x * 5, rb->velocity().y, j.z * 5});
  }
  void on_contact(const Contact&) override { ++*contacts; }
};

Figures run_engine(const Plan& plan, int frames) {
  // Declared before the world because the Steering components keep a pointer to its contact count;
  // it is therefore destroyed after them.
  Figures f;
  World world;
  world.time().set_fixed_delta(kStep);
  auto& physics = world.add_system<PhysicsSystem>();
  auto& nav = world.add_system<NavigationSystem>();

  GameObject& floor = world.create_object("RealMap");
  for (int x = 0; x < kTilesPerSide; ++x)
    for (int z = 0; z < kTilesPerSide; ++z) {
      GameObject& t = world.create_object("Tile", &floor);
      // A centre at -0.5 with a height of 1 puts the top of the floor at 0, so a capsule 2 units
      // tall rests with its centre at 1, the height where combatants start.
      t.transform().set_position({-kHalf + (x + 0.5f) * kTile, -0.5f, -kHalf + (z + 0.5f) * kTile});
      t.add<BoxCollider>().set_size({kTile, 1, kTile});
    }
  std::vector<GameObject*> shooters;
  for (int i = 0; i < 8; ++i) {
    GameObject& c = world.create_object("Combatant");
    c.set_tag("Player");
    c.transform().set_position(plan.combatant_start[i]);
    auto& cap = c.add<CapsuleCollider>();
    cap.set_radius(0.5f);
    cap.set_height(2);
    auto& rb = c.add<RigidBody>();
    // Turning about x and z is frozen so the capsules stay upright, matching the angular factor of
    // the raw run.
    rb.set_freeze_rotation({true, false, true});
    auto& s = c.add<Steering>();
    s.plan = &plan;
    s.index = i;
    s.contacts = &f.contacts;
    shooters.push_back(&c);
  }
  for (std::size_t i = 0; i < plan.bullet_start.size(); ++i) {
    GameObject& b = world.create_object("PlayerBullet");
    // The bullets get their own layer, and the ray mask below names just "Default", so the volleys
    // do not test for hits on them.
    b.set_layer("Bullet");
    b.transform().set_position(plan.bullet_start[i]);
    b.add<SphereCollider>().set_radius(0.1f);
    b.add<RigidBody>().set_is_kinematic(true);
    b.add<Flight>().dir = plan.bullet_dir[i];
  }
  // The surface has to exist before the walkers are placed and given destinations; without it the
  // run would measure nothing useful, so it stops at once.
  if (!nav.rebuild(floor)) std::abort();
  std::mt19937 rng(11);
  std::vector<NavAgent*> agents;
  for (int i = 0; i < 8; ++i) {
    GameObject& o = world.create_object("Walker");
    o.transform().set_position(random_target(rng));
    agents.push_back(&o.add<NavAgent>());
  }
  const LayerMask mask = world.layers().mask({"Default"});
  world.frame(kFrame);  // everything built

  // Starting at a full interval makes the first timed frame fire a volley.
  float since_volley = kVolleyEvery;
  const auto start = Clock::now();
  for (int frame = 0; frame < frames; ++frame) {
    world.frame(kFrame);
    for (NavAgent* a : agents)
      if (a->remaining_distance() <= 1.0f) {
        a->set_destination(random_target(rng));
        ++f.arrivals;
      }
    since_volley += kFrame;
    if (since_volley >= kVolleyEvery) {
      // Subtracting the interval instead of zeroing keeps the leftover time, so the volleys
      // average one per 0.3 s, about one in 18 frames.
      since_volley -= kVolleyEvery;
      for (int s = 0; s < 8; ++s)
        for (int m = 0; m < 9; ++m) {
          const Vec3 from = shooters[s]->transform().position() + Vec3{0, 0.5f, 0} + muzzle_dir(s, m) * 0.7f;
          // The start lies half a unit above the combatant's centre and 0.7 out along the ray,
          // which clears the shooter's own 0.5 radius capsule. A volley adds at most 72 hits.
          f.ray_hits += physics.raycast(from, muzzle_dir(s, m), 100, mask).has_value();
        }
    }
  }
  f.us_per_frame = std::chrono::duration<double, std::micro>(Clock::now() - start).count() / frames;
  return f;
}

// --- straight on Bullet and Detour ---------------------------------------------------------------

struct RawBullet {
  // Member order matters. The world holds pointers to the four objects declared before it, so it
  // must be built after them and destroyed before them. Bodies come after shapes because they
  // point to them and so have to go first.
  btDefaultCollisionConfiguration config;
  btCollisionDispatcher dispatcher{&config};
  btDbvtBroadphase broadphase;
  btSequentialImpulseConstraintSolver solver;
  btDiscreteDynamicsWorld world{&dispatcher, &broadphase, &solver, &config};
  std::vector<std::unique_ptr<btCollisionShape>> shapes;
  std::vector<std::unique_ptr<btRigidBody>> bodies;
  RawBullet() {
    world.setGravity({0, -9.81f, 0});
    // Bullet then refreshes bounding boxes for active bodies alone, which spares the 400 resting
    // tiles a refresh in each step.
    world.setForceUpdateAllAabbs(false);
  }
  ~RawBullet() {
    // The bodies vector is destroyed before the world, so the bodies are taken out here, or the
    // world would be left holding dangling pointers.
    for (auto& b : bodies) world.removeRigidBody(b.get());
  }
  // The returned pointer is borrowed; the bodies vector owns the body. The shape is shared between
  // bodies and must be kept alive by the caller, here through the shapes vector.
  btRigidBody* add(btCollisionShape* shape, float mass, btVector3 at, int group, int mask, int flags) {
    btVector3 inertia(0, 0, 0);
    // A mass of zero means an immovable body to Bullet, and its inertia stays zero.
    if (mass > 0) shape->calculateLocalInertia(mass, inertia);
    // With no motion state, a body's own world transform is the single record of its position; the
    // bullets are moved and the muzzles placed through it.
    btRigidBody::btRigidBodyConstructionInfo info(mass, nullptr, shape, inertia);
    info.m_startWorldTransform.setOrigin(at);
    bodies.push_back(std::make_unique<btRigidBody>(info));
    btRigidBody* b = bodies.back().get();
    // Flags are set before the body joins the world, because Bullet looks at them when adding it.
    b->setCollisionFlags(b->getCollisionFlags() | flags);
    world.addRigidBody(b, group, mask);
    return b;
  }
};

Figures run_raw(const Plan& plan, int frames) {
  Figures f;
  // A pair collides when each body's group is in the other's mask. Tiles and bullets accept only
  // combatants, so a bullet over a tile makes no pair, nor do two bullets.
  enum : int { kCombatant = 1, kTileGroup = 2, kBulletGroup = 4 };
  RawBullet bt;
  // Bullet takes half sizes for a box, so this is the same 1.5 by 1 by 1.5 tile as in the engine
  // run.
  auto* tile_shape = new btBoxShape({kTile / 2, 0.5f, kTile / 2});
  // The height given here is the distance between the two cap centres: 0.5 + 1 + 0.5 makes the 2
  // units of the engine's capsule.
  auto* capsule = new btCapsuleShape(0.5f, 1.0f);
  auto* sphere = new btSphereShape(0.1f);
  bt.shapes.emplace_back(tile_shape);
  bt.shapes.emplace_back(capsule);
  bt.shapes.emplace_back(sphere);
  for (int x = 0; x < kTilesPerSide; ++x)
    for (int z = 0; z < kTilesPerSide; ++z)
      bt.add(tile_shape, 0, {-kHalf + (x + 0.5f) * kTile, -0.5f, -kHalf + (z + 0.5f) * kTile}, kTileGroup, kCombatant,
             btCollisionObject::CF_STATIC_OBJECT)->setUserIndex(0);
  std::vector<btRigidBody*> combatants, bullets;
  for (int i = 0; i < 8; ++i) {
    const Vec3 p = plan.combatant_start[i];
    btRigidBody* b = bt.add(capsule, 1, {p.x, p.y, p.z}, kCombatant, -1, 0);
    b->setAngularFactor({0, 1, 0});
    // Setting a velocity does not wake a sleeping body in Bullet, so a combatant that dozed off
    // would stop obeying its steering.
    b->setActivationState(DISABLE_DEACTIVATION);
    // The index is the body's weight in the contact count: 1 for a combatant, 0 for tiles and
    // bullets. Two combatants touching add 2, a combatant on a tile adds 1.
    b->setUserIndex(1);
    combatants.push_back(b);
  }
  std::vector<Vec3> bullet_pos = plan.bullet_start;
  for (const Vec3& p : plan.bullet_start) {
    btRigidBody* b = bt.add(sphere, 0, {p.x, p.y, p.z}, kBulletGroup, kCombatant, btCollisionObject::CF_KINEMATIC_OBJECT);
    b->setUserIndex(0);
    // Keeping the body active makes its bounding box follow the transform set by hand; an inactive
    // one would be skipped by the setting in RawBullet.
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
  // These are half sizes of the search box, large enough to cover the whole floor from any point
  // on it.
  const float extents[3] = {500, 50, 500};
  // Snaps a point to the surface, giving both the polygon and the position on it; Detour needs the
  // two together for a move request.
  auto nearest = [&](Vec3 p, dtPolyRef& ref, float* out) {
    const float at[3] = {p.x, p.y, p.z};
    query->findNearestPoly(at, extents, &filter, &ref, out);
  };
  std::mt19937 rng(11);
  std::vector<int> agents;
  std::vector<Vec3> targets(8);
  std::vector<bool> has_target(8, false);
  for (int i = 0; i < 8; ++i) {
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
  // Distance left to walk. An agent without a target reports 0, which counts as arrived, so the
  // first timed frame gives all eight a destination. While the path is still being worked out, the
  // straight line to the target stands in.
  auto remaining = [&](int i) -> float {
    if (!has_target[i]) return 0;
    const dtCrowdAgent* ag = crowd->getAgent(agents[i]);
    Vec3 at{ag->npos[0], ag->npos[1], ag->npos[2]};
    const Vec3 target{ag->targetPos[0], ag->targetPos[1], ag->targetPos[2]};
    if (ag->targetState != DT_CROWDAGENT_TARGET_VALID) return distance(at, target);
    float left = 0;
    bool end = false;
    // The crowd keeps just the next few corners. If the last one is not the path's end, the
    // straight line from it to the target is added: corners 3 and 4 units apart with the target 5
    // further on give 12.
    for (int c = 0; c < ag->ncorners; ++c) {
      const Vec3 corner{ag->cornerVerts[c * 3], ag->cornerVerts[c * 3 + 1], ag->cornerVerts[c * 3 + 2]};
      left += distance(at, corner);
      at = corner;
      end = ag->cornerFlags[c] & DT_STRAIGHTPATH_END;
    }
    return end ? left : left + distance(at, target);
  };

  // Pairs in contact after the previous step and after this one. Touching must stay sorted, since
  // it is searched by bisection.
  std::vector<std::pair<const void*, const void*>> touching, now;
  double accumulator = 0, clock = kFrame;
  float since_volley = kVolleyEvery;
  // The untimed call runs physics, bullets and crowd, but returns before targets and volleys and
  // adds no contacts.
  auto frame_step = [&](bool timed_frame, int frame) {
    (void)frame;
    // Physics steps that are due, each with the steering, the step and the new contacts.
    accumulator += kFrame;
    // The warm-up frame leaves 16.7 ms, too little for a step; the next brings it to 33.3 ms,
    // which runs one and leaves 13.3. The small tolerance stops rounding from pushing a due step
    // into the next frame.
    while (accumulator + 1e-7 >= kStep) {
      accumulator -= kStep;
      const int second = int(clock);
      for (int i = 0; i < 8; ++i) {
        const Vec3 j = plan.joy[(i + 8 * second) % plan.joy.size()];
        btRigidBody* b = combatants[i];
        b->setLinearVelocity({j.x * 5, b->getLinearVelocity().y(), j.z * 5});
      }
      // Zero substeps tells Bullet to advance by exactly the time given, as the loop around it
      // already does the fixed stepping.
      bt.world.stepSimulation(kStep, 0, kStep);
      now.clear();
      for (int m = 0; m < bt.dispatcher.getNumManifolds(); ++m) {
        btPersistentManifold* pm = bt.dispatcher.getManifoldByIndexInternal(m);
        bool touch = false;
        // Bullet keeps a manifold while two bodies are merely near each other, so its existence is
        // not a touch; some point must have closed to within 0.001.
        for (int p = 0; p < pm->getNumContacts() && !touch; ++p) touch = pm->getContactPoint(p).getDistance() <= 0.001f;
        if (!touch) continue;
        const void* a = pm->getBody0();
        const void* b = pm->getBody1();
        // Ordering the two addresses gives a pair the same key whichever body Bullet lists first.
        // Otherwise a lasting contact could be counted as new.
        const std::pair<const void*, const void*> key = a < b ? std::pair{a, b} : std::pair{b, a};
        now.push_back(key);
        // Count what the combatants would hear, as the engine run does.
        if (!std::binary_search(touching.begin(), touching.end(), key) && timed_frame)
          f.contacts += pm->getBody0()->getUserIndex() + pm->getBody1()->getUserIndex();
      }
      // Sorted for the next step's search; the swap then lets both vectors reuse their storage.
      std::sort(now.begin(), now.end());
      touching.swap(now);
    }
    // The frame: bullets fly, the crowd walks, arrivals re-target, volleys cast rays.
    for (std::size_t i = 0; i < bullets.size(); ++i) {
      bullet_pos[i] = fly(bullet_pos[i], plan.bullet_dir[i], kFrame);
      // The new place reaches the collision world with the next physics step, not in this frame.
      bullets[i]->getWorldTransform().setOrigin({bullet_pos[i].x, bullet_pos[i].y, bullet_pos[i].z});
    }
    for (int i = 0; i < 8; ++i)
      if (has_target[i] && !crowd->getAgent(agents[i])->active) has_target[i] = false;
    crowd->update(kFrame, nullptr);
    clock += kFrame;
    if (!timed_frame) return;
    for (int i = 0; i < 8; ++i)
      if (remaining(i) <= 1.0f) {
        targets[i] = random_target(rng);
        float on[3];
        dtPolyRef ref;
        nearest(targets[i], ref, on);
        crowd->requestMoveTarget(agents[i], ref, on);
        has_target[i] = true;
        ++f.arrivals;
      }
    since_volley += kFrame;
    if (since_volley >= kVolleyEvery) {
      since_volley -= kVolleyEvery;
      for (int s = 0; s < 8; ++s) {
        const btVector3& o = combatants[s]->getWorldTransform().getOrigin();
        for (int m = 0; m < 9; ++m) {
          const Vec3 d = muzzle_dir(s, m);
          const Vec3 from = Vec3{float(o.x()), float(o.y()) + 0.5f, float(o.z())} + d * 0.7f;
          const Vec3 to = from + d * 100;
          btCollisionWorld::ClosestRayResultCallback ray({from.x, from.y, from.z}, {to.x, to.y, to.z});
          // All group bits are set so that the narrow masks of tiles and bullets do not turn the
          // ray away; the ray's own mask then leaves the bullets out.
          ray.m_collisionFilterGroup = -1;
          ray.m_collisionFilterMask = kCombatant | kTileGroup;
          bt.world.rayTest(ray.m_rayFromWorld, ray.m_rayToWorld, ray);
          f.ray_hits += ray.hasHit();
        }
      }
    }
  };
  // As in the engine run, one frame passes before the clock starts.
  frame_step(false, -1);
  const auto start = Clock::now();
  for (int frame = 0; frame < frames; ++frame) frame_step(true, frame);
  f.us_per_frame = std::chrono::duration<double, std::micro>(Clock::now() - start).count() / frames;
  // The crowd and the query both refer to the mesh, so it is freed last.
  dtFreeCrowd(crowd);
  dtFreeNavMeshQuery(query);
  dtFreeNavMesh(mesh);
  return f;
}

// --- navigation surface builds ---------------------------------------------------------------------

double engine_build_ms(int repeats) {
  World world;
  auto& nav = world.add_system<NavigationSystem>();
  GameObject& floor = world.create_object("RealMap");
  floor.transform().set_position({0, -0.5f, 0});
  // Gives one slab of 30 by 1 by 30, the box that raw_build_ms describes by its half sizes 15, 0.5
  // and 15.
  floor.transform().set_local_scale({30, 1, 30});
  floor.add<BoxCollider>();
  for (int i = 0; i < 8; ++i) world.create_object("Walker").add<NavAgent>();
  // The first build is left out of the timing, so the timed ones all replace an existing surface.
  nav.rebuild(floor);
  const auto start = Clock::now();
  for (int i = 0; i < repeats; ++i)
    if (!nav.rebuild(floor)) std::abort();
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / repeats;
}

// The geometry is gathered once, outside the timing, but making and freeing the query and the
// crowd is part of each repeat.
double raw_build_ms(int repeats) {
  NavGeometry g;
  g.add_box({0, -0.5f, 0}, {15, 0, 0}, {0, 0.5f, 0}, {0, 0, 15}, 45);
  const auto start = Clock::now();
  for (int i = 0; i < repeats; ++i) {
    std::string error;
    dtNavMesh* mesh = build_navmesh(g, NavBuildSettings{}, error);
    dtNavMeshQuery* query = dtAllocNavMeshQuery();
    query->init(mesh, 2048);
    dtCrowd* crowd = dtAllocCrowd();
    crowd->init(128, 2.0f, mesh);
    dtFreeCrowd(crowd);
    dtFreeNavMeshQuery(query);
    dtFreeNavMesh(mesh);
  }
  return std::chrono::duration<double, std::milli>(Clock::now() - start).count() / repeats;
}

}  // namespace

int main(int argc, char** argv) {
  // At least one second of play; text that is not a number reads as 0 and also becomes 60. The
  // runs divide by this count.
  const int frames = argc > 1 ? std::max(60, std::atoi(argv[1])) : 1200;
  std::printf("%d frames at 60 per second, 50 physics steps per second; best of 3 runs each\n", frames);
  std::printf("%8s %14s %14s %7s   %s\n", "bullets", "engine us/fr", "raw us/fr", "ratio", "contacts/rays hit/arrivals (engine | raw)");
  // Bullet counts after the frame count replace the usual three.
  std::vector<int> counts;
  for (int i = 2; i < argc; ++i) counts.push_back(std::max(0, std::atoi(argv[i])));
  if (counts.empty()) counts = {0, 100, 500};
  for (int bullets : counts) {
    // One plan serves both sides and all three repeats, so the repeats differ in timing and not in
    // their starting input.
    const Plan plan(bullets);
    Figures best_engine, best_raw;
    best_engine.us_per_frame = best_raw.us_per_frame = 1e30;
    // The two sides take turns, so a slow spell of the machine is less likely to fall on one
    // alone. The fastest run is kept whole, so the counts printed belong to the time beside them.
    for (int r = 0; r < 3; ++r) {
      Figures e = run_engine(plan, frames);
      Figures w = run_raw(plan, frames);
      if (e.us_per_frame < best_engine.us_per_frame) best_engine = e;
      if (w.us_per_frame < best_raw.us_per_frame) best_raw = w;
    }
    std::printf("%8d %14.1f %14.1f %7.2f   %ld/%ld/%ld | %ld/%ld/%ld\n", bullets, best_engine.us_per_frame,
                best_raw.us_per_frame, best_engine.us_per_frame / best_raw.us_per_frame, best_engine.contacts,
                best_engine.ray_hits, best_engine.arrivals, best_raw.contacts, best_raw.ray_hits, best_raw.arrivals);
  }
  const double e = engine_build_ms(20), w = raw_build_ms(20);
  std::printf("navigation surface 30 x 30: engine %.2f ms, raw %.2f ms, ratio %.2f\n", e, w, e / w);
  return 0;
}
