// The battle's physics and navigation load, once through the engine's services and once
// through Bullet and Detour directly:
//   8 capsule combatants moved by velocity on 400 static tiles (a 30 by 30 floor),
//   0, 100 or 500 small kinematic bullets flying level across the arena,
//   72 rays of 100 units (8 shooters by 9 muzzles) every 0.3 s,
//   8 crowd agents that pick a new destination on arrival,
//   60 frames per second, 50 physics steps per second;
// and the time to build the navigation surface of a 30 by 30 floor. The raw half is raw_load.cpp,
// which arena_raw_bench also runs.
//
//   physics_bench [frames] [bullet counts...]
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

#include "bench/platform/physics/raw_load.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/navigation/nav_agent.h"
#include "platform/navigation/navigation_system.h"
#include "platform/navigation/navmesh_build.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigid_body.h"

using namespace platform;
using namespace rawload;
using Clock = std::chrono::steady_clock;

namespace {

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
  const int frames = argc > 1 ? std::max(60, std::atoi(argv[1])) : 1200;
  std::printf("%d frames at 60 per second, 50 physics steps per second; best of 3 runs each\n", frames);
  std::printf("%8s %14s %14s %7s   %s\n", "bullets", "engine us/fr", "raw us/fr", "ratio", "contacts/rays hit/arrivals (engine | raw)");
  // Bullet counts after the frame count replace the usual three.
  std::vector<int> counts;
  for (int i = 2; i < argc; ++i) counts.push_back(std::max(0, std::atoi(argv[i])));
  if (counts.empty()) counts = {0, 100, 500};
  for (int bullets : counts) {
    const Plan plan(bullets);
    Figures best_engine, best_raw;
    best_engine.us_per_frame = best_raw.us_per_frame = 1e30;
    for (int r = 0; r < 3; ++r) {
      Figures e = run_engine(plan, frames);
      Figures w = run_raw(Shape{.bullets = bullets}, plan, frames);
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
