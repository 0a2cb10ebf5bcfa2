// The whole battle against the raw Bullet and Detour calls of a load shaped like it, in one
// process. For each volley size: one simulated span of "SampleScene" headless (as
// arena_battle_bench plays it: the player held on the middle of the floor, everyone's health held
// high), with the CPU per frame over the frames at its bullet peak (at least 90% of the peak); then
// physics_bench's raw load (bench/platform/physics/raw_load.h) holding what those frames held on
// average: the static bodies (left alone, as the game leaves its floor), the dynamic bodies, the
// crowd agents, the live bullets as kinematic bodies, and the rays (one per bullet fired: each
// shot asks a ray first) at the same rate, each ray taking the oldest bullet out of the
// world and putting it back at the muzzle (a bullet fired and one gone). Prints both sides' CPU per frame and their ratio, run by
// run (with the raw side's refired bullets a second), then the medians.
//
//   arena_raw_bench [runs] [seconds] [volley sizes...]     (defaults: 3 60 1 3 7)
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "bench/arena/held_battle.h"
#include "bench/platform/physics/raw_load.h"
#include "combatants/ai_movement.h"
#include "combatants/bullet.h"
#include "combatants/player_movement.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/navigation/nav_agent.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigid_body.h"

using namespace platform;

namespace {

using bench::cpu_seconds;
using bench::kFrame;
constexpr int kRawFrames = 1200;

// What one frame of the battle held once it was over.
struct Held {
  double cpu = 0;
  int bullets = 0, fired = 0, bodies = 0, dynamic = 0, kinematic = 0, agents = 0;
};

struct Battle {
  int peak_bullets = 0, peak_frames = 0;
  double cpu_us_at_peak = 0;
  // Means over the peak frames.
  double bullets = 0, bodies = 0, dynamic = 0, kinematic = 0, agents = 0, rays_per_second = 0;
};

Battle play(float seconds, int volley) {
  bench::HeldBattle battle(7, volley);
  World& world = battle.world();
  auto* physics = world.system<PhysicsSystem>();
  if (!physics) std::abort();
  const int frames = static_cast<int>(seconds / kFrame + 0.5f);
  std::vector<Held> log(static_cast<std::size_t>(frames));
  std::vector<const GameObject*> seen;
  for (Held& h : log) {
    battle.hold(true);
    const double c0 = cpu_seconds();
    world.frame(kFrame);
    h.cpu = cpu_seconds() - c0;
    // Outside the timed frame: what the frame left behind.
    h.bullets = bench::count_bullets(world, seen, h.fired);
    h.bodies = static_cast<int>(physics->body_count());
    world.for_each_component<RigidBody>([&](RigidBody& rb) {
      if (rb.object().destroying()) return;
      ++(rb.is_kinematic() ? h.kinematic : h.dynamic);
    });
    world.for_each_component<NavAgent>([&](NavAgent& a) {
      if (!a.object().destroying()) ++h.agents;
    });
  }
  Battle b;
  for (const Held& h : log) b.peak_bullets = std::max(b.peak_bullets, h.bullets);
  double cpu = 0;
  for (const Held& h : log) {
    if (h.bullets * 10 < b.peak_bullets * 9) continue;
    ++b.peak_frames;
    cpu += h.cpu;
    b.bullets += h.bullets;
    b.bodies += h.bodies;
    b.dynamic += h.dynamic;
    b.kinematic += h.kinematic;
    b.agents += h.agents;
    b.rays_per_second += h.fired;
  }
  if (b.peak_frames == 0) return b;
  const double n = b.peak_frames;
  b.cpu_us_at_peak = 1e6 * cpu / n;
  b.bullets /= n;
  b.bodies /= n;
  b.dynamic /= n;
  b.kinematic /= n;
  b.agents /= n;
  b.rays_per_second /= n * kFrame;
  return b;
}

struct Row {
  Battle battle;
  rawload::Shape shape;
  rawload::Figures raw;
};

Row run(float seconds, int volley) {
  Row r;
  r.battle = play(seconds, volley);
  const Battle& b = r.battle;
  // The live bullets are the kinematic bodies of the raw load; every other body that is neither
  // dynamic nor a bullet stands still in it.
  r.shape.bullets = static_cast<int>(std::lround(b.bullets));
  r.shape.combatants = std::max(1, static_cast<int>(std::lround(b.dynamic)));
  r.shape.static_bodies = std::max(0, static_cast<int>(std::lround(b.bodies - b.dynamic - b.bullets)));
  r.shape.agents = static_cast<int>(std::lround(b.agents));
  r.shape.rays_per_second = static_cast<float>(b.rays_per_second);
  r.shape.ray_every = kFrame;
  r.shape.refire_bullets = true;
  const rawload::Plan plan(r.shape.bullets, r.shape.combatants);
  r.raw = rawload::run_raw(r.shape, plan, kRawFrames);
  return r;
}

double median(std::vector<double> v) {
  std::sort(v.begin(), v.end());
  return v[v.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const float seconds = argc > 2 ? static_cast<float>(std::atof(argv[2])) : 60.0f;
  std::vector<int> volleys;
  for (int i = 3; i < argc; ++i) volleys.push_back(std::max(1, std::atoi(argv[i])));
  if (volleys.empty()) volleys = {1, 3, 7};
  set_log_quiet(true);
  std::printf("SampleScene headless, %.0f s of game time, health held; against raw Bullet and Detour shaped like its "
              "bullet peak, %d frames; CPU us per frame, %d runs\n", seconds, kRawFrames, runs);
  std::printf("%6s %4s %5s %6s | %7s %7s %7s %6s %7s %7s %8s | %9s %9s %6s\n", "volley", "run", "peak", "frames",
              "static", "dynamic", "kinem.", "agents", "bullets", "rays/s", "refired", "battle", "raw", "ratio");
  struct Summary {
    int volley;
    double peak, battle, raw, ratio;
  };
  std::vector<Summary> summaries;
  for (int volley : volleys) {
    std::vector<double> peaks, battle, raw, ratio;
    for (int i = 0; i < runs; ++i) {
      const Row r = run(seconds, volley);
      const Battle& b = r.battle;
      std::printf("%6d %4d %5d %6d | %7d %7d %7.1f %6d %7d %7.1f %8.1f | %9.1f %9.1f %6.2f\n", volley, i + 1,
                  b.peak_bullets, b.peak_frames, r.shape.static_bodies, r.shape.combatants, b.kinematic, r.shape.agents,
                  r.shape.bullets, b.rays_per_second, static_cast<double>(r.raw.refired) / (kRawFrames * kFrame),
                  b.cpu_us_at_peak, r.raw.cpu_us_per_frame, b.cpu_us_at_peak / r.raw.cpu_us_per_frame);
      peaks.push_back(b.peak_bullets);
      battle.push_back(b.cpu_us_at_peak);
      raw.push_back(r.raw.cpu_us_per_frame);
      ratio.push_back(b.cpu_us_at_peak / r.raw.cpu_us_per_frame);
    }
    summaries.push_back({volley, median(peaks), median(battle), median(raw), median(ratio)});
  }
  std::printf("\nmedians of %d runs\n%6s %5s %16s %14s %8s\n", runs, "volley", "peak", "battle us/fr@pk", "raw us/fr",
              "ratio");
  for (const Summary& s : summaries)
    std::printf("%6d %5.0f %16.1f %14.1f %7.2fx\n", s.volley, s.peak, s.battle, s.raw, s.ratio);
  return 0;
}
