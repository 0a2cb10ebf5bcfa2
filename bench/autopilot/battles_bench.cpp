// Battles per second with the autopilot: the same seeds played on one thread and then on `jobs`
// threads, each battle in a world of its own, with the game's services as the headless game
// installs them. With jobs 1 only the one-thread run is made: pin that one with taskset.
//
//   autopilot_battles_bench [battles] [skill] [jobs]      (defaults: 100 fair, one per core)
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>

#include "app/game_services.h"
#include "autopilot/headless_battles.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace {

double Run(int battles, int jobs, const autopilot::BattlePlan& plan, autopilot::Summary& summary) {
  const autopilot::WorldMaker make = [](std::uint64_t seed) {
    auto world = std::make_unique<platform::World>();
    world->random().reseed(seed);
    tilefall::install_game(*world, {.window = false, .font_text = true});
    world->events().set_limit(tilefall::kGameEventLimit);
    return world;
  };
  const auto started = std::chrono::steady_clock::now();
  const auto results = autopilot::PlayBattles(make, 1, battles, jobs, plan);
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  summary = autopilot::Summarise(results, wall, jobs);
  return wall;
}

}  // namespace

int main(int argc, char** argv) {
  const int battles = argc > 1 ? std::atoi(argv[1]) : 100;
  const std::string skill = argc > 2 ? argv[2] : "fair";
  const int cores = argc > 3 ? std::atoi(argv[3]) : static_cast<int>(std::thread::hardware_concurrency());
  if (battles < 1 || cores < 1) {
    std::fprintf(stderr, "usage: autopilot_battles_bench [battles >= 1] [weak|fair|strong|off] [jobs >= 1]\n");
    return 2;
  }
  platform::set_log_quiet(true);
  autopilot::BattlePlan plan;
  plan.skill = autopilot::SkillNamed(skill);
  autopilot::Summary one, all;
  const double wall_one = Run(battles, 1, plan, one);
  std::printf("%d battles (seeds 1 to %d), %s, frames of 1/60 s:\n", battles, battles,
              plan.skill ? ("the " + skill + " autopilot").c_str() : "nobody steering");
  std::printf("  one thread:  %6.1f battles/s  (%.2f s)\n", battles / wall_one, wall_one);
  if (cores == 1) return 0;
  const double wall_all = Run(battles, cores, plan, all);
  std::printf("  %2d threads:  %6.1f battles/s  (%.2f s; %.1f battles/s per thread)\n", cores, battles / wall_all,
              wall_all, all.per_core);
  std::printf("  the same battles both ways: %s\n", one.win_rate == all.win_rate && one.mean_placing == all.mean_placing &&
                                                        one.median_seconds == all.median_seconds ? "yes" : "NO");
  return 0;
}
