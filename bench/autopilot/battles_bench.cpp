// Battles per second with the autopilot: the same seeds played on one thread and then on `jobs`
// threads, each battle in a world of its own, with the game's services as the headless game
// installs them. With jobs 1 only the one-thread run is made: pin that one with taskset.
//
//   autopilot_battles_bench [battles] [skill] [jobs]      (defaults: 100 fair, one per core)
#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <thread>
#include <vector>

#include "app/game_services.h"
#include "autopilot/headless_battles.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace {

double Run(int battles, int jobs, const autopilot::BattlePlan& plan, autopilot::Summary& summary,
           std::vector<autopilot::BattleResult>& results) {
  const autopilot::WorldMaker make = [](std::uint64_t seed) {
    auto world = std::make_unique<platform::World>();
    world->random().reseed(seed);
    tilefall::install_game(*world, {.window = false, .font_text = true});
    world->set_watched(false);  // as the game's headless battles run
    world->events().set_limit(tilefall::kGameEventLimit);
    return world;
  };
  const auto started = std::chrono::steady_clock::now();
  results = autopilot::PlayBattles(make, 1, battles, jobs, plan);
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
  std::vector<autopilot::BattleResult> serial, threaded;
  const double wall_one = Run(battles, 1, plan, one, serial);
  std::printf("%d battles (seeds 1 to %d), %s, frames of 1/60 s:\n", battles, battles,
              plan.skill ? ("the " + skill + " autopilot").c_str() : "nobody steering");
  std::printf("  one thread:  %6.1f battles/s  (%.2f s)\n", battles / wall_one, wall_one);
  if (cores == 1) return 0;
  const double wall_all = Run(battles, cores, plan, all, threaded);
  std::printf("  %2d threads:  %6.1f battles/s  (%.2f s; %.1f battles/s per thread)\n", cores, battles / wall_all,
              wall_all, all.per_core);
  const bool same = std::equal(serial.begin(), serial.end(), threaded.begin(), threaded.end(),
                               [](const auto& a, const auto& b) { return a.SameBattle(b); });
  std::printf("  the same battles both ways: %s\n", same ? "yes" : "NO");
  return 0;
}
