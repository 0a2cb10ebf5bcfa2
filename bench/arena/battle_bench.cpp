// One simulated minute of "SampleScene", headless, with the game's services as the game installs
// them (renderer state and paint on the CPU, physics, navigation, interface, recorded haptics and
// sound): the player and seven bots fire their volleys from "Go!" on, bullets are spawned and
// destroyed one by one, the arena shrinks every ten seconds, pickups drop and the paint rain falls.
//
// The player is held on the middle of the floor, which the last stage keeps (the bots would
// otherwise shove it off), so that all eight keep firing for the whole minute. Prints wall-clock
// milliseconds per simulated minute, CPU microseconds per frame over the frames at the peak bullet
// count, and what the minute held. A volley size other than 0 gives every combatant that many
// bullets per volley from the start (as with several MultiShot pickups in force), for a heavier load.
// Hits cost health as in play, but everyone's health is held high before each frame, so that all
// eight keep fighting for the whole minute; with "mortal" the battle runs its course instead.
//
//   arena_battle_bench [runs] [seconds] [volley size] [mortal]
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <string>
#include <vector>

#include "bench/arena/held_battle.h"
#include "battle/in_game_manager.h"
#include "combatants/ai_movement.h"
#include "combatants/bullet.h"
#include "combatants/player_movement.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/render_system.h"

using namespace platform;

namespace {

using bench::cpu_seconds;
using bench::kFrame;

struct Result {
  double wall_ms = 0;          // the whole simulated span
  double cpu_us_frame = 0;     // mean over every frame
  int peak_bullets = 0;
  double cpu_us_at_peak = 0;   // mean over the frames with at least 90% of the peak
  int peak_frames = 0;
  int bullets_spawned = 0;     // bullets seen alive at the end of some frame
  int combatants_left = 0;
  int frames = 0;
  std::uint64_t splats = 0;        // decals stamped
  std::uint64_t surfaces_asked = 0;  // surfaces those decals asked to take paint
};

Result run_once(float seconds, std::uint64_t seed, int volley, bool mortal) {
  bench::HeldBattle battle(seed, volley);
  World& world = battle.world();
  const int frames = static_cast<int>(seconds / kFrame + 0.5f);
  std::vector<double> cpu(static_cast<std::size_t>(frames));
  std::vector<int> bullets(static_cast<std::size_t>(frames));
  std::vector<const GameObject*> seen;
  Result r;
  const auto wall0 = std::chrono::steady_clock::now();
  for (int f = 0; f < frames; ++f) {
    battle.hold(!mortal);
    const double c0 = cpu_seconds();
    world.frame(kFrame);
    cpu[static_cast<std::size_t>(f)] = cpu_seconds() - c0;
    // Counting is outside the timed frame but inside the wall-clock span; it is a list walk.
    bullets[static_cast<std::size_t>(f)] = bench::count_bullets(world, seen, r.bullets_spawned);
  }
  r.wall_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - wall0).count();
  r.frames = frames;
  double total = 0;
  for (double c : cpu) total += c;
  r.cpu_us_frame = 1e6 * total / frames;
  r.peak_bullets = *std::max_element(bullets.begin(), bullets.end());
  double at_peak = 0;
  for (int f = 0; f < frames; ++f)
    if (bullets[static_cast<std::size_t>(f)] * 10 >= r.peak_bullets * 9) {
      at_peak += cpu[static_cast<std::size_t>(f)];
      ++r.peak_frames;
    }
  r.cpu_us_at_peak = r.peak_frames ? 1e6 * at_peak / r.peak_frames : 0;
  if (auto* battle = InGameManager::instance.in(world))
    for (auto& t : battle->Targets)
      if (t) ++r.combatants_left;
  if (auto* render = world.system<platform::render::RenderSystem>()) {
    r.splats = render->paint_index().queries();
    r.surfaces_asked = render->paint_index().found();
  }
  return r;
}

}  // namespace

int main(int argc, char** argv) {
  const int runs = argc > 1 ? std::max(1, std::atoi(argv[1])) : 3;
  const float seconds = argc > 2 ? static_cast<float>(std::atof(argv[2])) : 60.0f;
  const int volley = argc > 3 ? std::max(0, std::atoi(argv[3])) : 0;
  const bool mortal = argc > 4 && std::string(argv[4]) == "mortal";
  set_log_quiet(true);
  std::printf("SampleScene headless, %.0f s of game time at 60 frames per second, 50 physics steps per second, "
              "volley size %s, %s\n", seconds, volley > 0 ? std::to_string(volley).c_str() : "as in the scene",
              mortal ? "hits kill" : "health held");
  std::printf("%4s %12s %12s %8s %14s %12s %10s %6s\n", "run", "ms/sim-min", "cpu us/fr", "peak", "cpu us/fr@pk",
              "peak frames", "bullets", "alive");
  std::vector<Result> all;
  for (int i = 0; i < runs; ++i) {
    Result r = run_once(seconds, 7, volley, mortal);
    all.push_back(r);
    std::printf("%4d %12.1f %12.1f %8d %14.1f %12d %10d %6d\n", i + 1, r.wall_ms * 60.0 / seconds, r.cpu_us_frame,
                r.peak_bullets, r.cpu_us_at_peak, r.peak_frames, r.bullets_spawned, r.combatants_left);
  }
  std::printf("paint, last run: %llu splats asked %llu surfaces to take paint\n",
              static_cast<unsigned long long>(all.back().splats), static_cast<unsigned long long>(all.back().surfaces_asked));
  auto best = *std::min_element(all.begin(), all.end(), [](const Result& a, const Result& b) { return a.wall_ms < b.wall_ms; });
  std::printf("best: %.1f ms per simulated minute; %.1f us CPU per frame at the peak of %d live bullets\n",
              best.wall_ms * 60.0 / seconds, best.cpu_us_at_peak, best.peak_bullets);
  auto median_of = [&](double Result::*field) {
    std::vector<double> v;
    for (const Result& r : all) v.push_back(r.*field);
    std::sort(v.begin(), v.end());
    return v[v.size() / 2];
  };
  std::printf("median of %d: %.1f ms per simulated minute; %.1f us CPU per frame, %.1f at the peak\n", runs,
              median_of(&Result::wall_ms) * 60.0 / seconds, median_of(&Result::cpu_us_frame),
              median_of(&Result::cpu_us_at_peak));
  return 0;
}
