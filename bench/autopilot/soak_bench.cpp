// One run of the game that plays a thousand battles one after another, as a player does: each
// battle is played by the fair autopilot, a defeat is followed by the defeat screen's retry and a
// victory by the victory screen's return, a moment on the menu (where an app-open ad that covers
// it is closed with a tap, as the player would), and the next battle. Prints the
// process's peak and current resident memory every 100 battles, with what the world holds, so a
// leak shows as a column that climbs; and checks that every battle's result was its own.
//
//   autopilot_soak_bench [battles] [every]      (defaults: 1000 100)
#include <malloc.h>
#include <sys/resource.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "app/game_services.h"
#include "autopilot/headless_battles.h"
#include "battle/battle_outcome.h"
#include "battle/game_manager.h"
#include "flow/game_scene_canvas_script_holder.h"
#include "platform/ads/simulated_ads.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "results/failed_panel.h"

namespace {

double PeakMb() {
  rusage u{};
  getrusage(RUSAGE_SELF, &u);
  return static_cast<double>(u.ru_maxrss) / 1024.0;  // kilobytes on Linux
}

double CurrentMb() {
  std::ifstream statm("/proc/self/statm");
  long pages = 0, resident = 0;
  statm >> pages >> resident;
  return static_cast<double>(resident) * static_cast<double>(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

// What the program holds on the heap now, apart from what the allocator keeps for reuse: a leak
// climbs here, while the resident figures also carry the allocator's own spare pages.
double HeapMb() {
  const struct mallinfo2 m = mallinfo2();
  return static_cast<double>(m.uordblks + m.hblkhd) / (1024.0 * 1024.0);
}

// A tap in the middle of the screen, down in one frame and up in the next.
void Tap(platform::World& world) {
  const platform::Vec2 middle = world.input().screen_size() * 0.5f;
  world.input().queue(platform::PointerEvent{platform::PointerEvent::Kind::Down, middle});
  world.frame(1.0f / 60.0f);
  world.input().queue(platform::PointerEvent{platform::PointerEvent::Kind::Up, middle});
  world.frame(1.0f / 60.0f);
}

}  // namespace

int main(int argc, char** argv) {
  const int battles = argc > 1 ? std::atoi(argv[1]) : 1000;
  const int every = argc > 2 ? std::atoi(argv[2]) : 100;
  if (battles < 1 || every < 1) {
    std::fprintf(stderr, "usage: autopilot_soak_bench [battles >= 1] [every >= 1]\n");
    return 2;
  }
  platform::set_log_quiet(true);
  platform::World world;
  world.random().reseed(1);
  tilefall::install_game(world, {.window = false, .font_text = true});
  world.set_watched(false);  // as the game's headless battles run
  world.events().set_limit(tilefall::kGameEventLimit);  // as the game's own runs keep it
  autopilot::BattlePlan plan;
  plan.skill = autopilot::SkillNamed("fair");

  std::printf("%8s %10s %12s %9s %9s %9s %9s %8s %8s\n", "battles", "peak MB", "current MB", "heap MB", "textures",
              "events", "objects", "wins", "stale");
  const auto started = std::chrono::steady_clock::now();
  int wins = 0, stale = 0;
  for (int i = 1; i <= battles; ++i) {
    world.random().reseed(static_cast<std::uint64_t>(i));
    const autopilot::BattleResult r = autopilot::PlayBattle(world, static_cast<std::uint64_t>(i), plan);
    wins += r.ending == BattleEndCause::Victory;
    // Back to the menu the way the end screens' buttons go.
    world.run_between_frames([&] {
      if (r.ending == BattleEndCause::Victory) {
        if (auto* holder = GameSceneCanvasScriptHolder::instance.in(world)) holder->ReturnGame(true);
      } else if (auto* panel = world.find_component<FailedPanel>()) {
        panel->RetryButton();
      }
    });
    for (int f = 0; f < 30; ++f) world.frame(1.0f / 60.0f);
    // The menu's app-open ad covers the screen and stops the game's clock until it is closed.
    auto* ads = world.system<platform::ads::SimulatedAds>();
    for (int taps = 0; taps < 3 && ads && ads->full_screen(); ++taps) Tap(world);
    if (ads && ads->full_screen()) {
      std::fprintf(stderr, "battle %d: the full-screen ad on the menu did not close with a tap\n", i);
      return 1;
    }
    // A battle that reads as decided on the menu, before the next one has begun, is a stale result.
    if (GameManager* profile = GameManager::instance.in(world); profile && profile->DieCheck) ++stale;
    if (i % every == 0 || i == battles)
      std::printf("%8d %10.1f %12.1f %9.1f %9zu %9zu %9zu %8d %8d\n", i, PeakMb(), CurrentMb(), HeapMb(), world.textures().size(),
                  world.events().events().size(), world.objects().size(), wins, stale);
    std::fflush(stdout);
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  std::printf("%d battles in %.1f s (%.1f battles/s) in one world of one process.\n", battles, wall, battles / wall);
  return stale == 0 ? 0 : 1;
}
