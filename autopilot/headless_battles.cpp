#include "autopilot/headless_battles.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <mutex>
#include <optional>
#include <system_error>
#include <thread>

#include <fmt/format.h>
#include <nlohmann/json.hpp>

#include "autopilot/autopilot.h"
#include "battle/in_game_manager.h"
#include "battle/battle_outcome.h"
#include "battle/scene_names.h"
#include "platform/core/world.h"
#include "results/kill_the_enemy.h"

namespace autopilot {

bool BattleEnd::Over(platform::World& world) {
  if (!ending_)
    if (const InGameManager* battle = InGameManager::instance.in(world); battle && battle->Ending())
      ending_ = battle->Ending()->cause;
  return ending_ && ++after_ > coda_frames_;
}

std::string OutcomeText(const std::optional<BattleEndCause>& ending) {
  return ending ? std::string(EndingText(*ending)) : "Undecided";
}

BattleResult PlayBattle(platform::World& world, std::uint64_t seed, const BattlePlan& plan, const FrameHooks& hooks) {
  const auto started = std::chrono::steady_clock::now();
  BattleResult r;
  r.seed = seed;
  world.load_scene(kSampleScene);
  std::optional<Autopilot> pilot;
  if (plan.skill) pilot.emplace(*plan.skill, seed);
  const int limit = static_cast<int>(std::min(std::ceil(plan.limit_seconds / plan.frame_time - 1e-6), 1e9));
  const double opened = world.time().now();
  BattleEnd end(plan.coda_frames);
  int frame = 0;
  for (; frame < limit + plan.coda_frames; ++frame) {
    if (end.Over(world)) break;
    if (!end.ending() && frame >= limit) break;
    if (pilot) pilot->Steer(world);
    float dt = plan.frame_time;
    if (hooks.before && !hooks.before(world, frame, dt)) break;
    world.frame(dt);
    if (hooks.after) hooks.after(world, frame);
  }
  r.ending = end.ending();
  r.frames = frame;
  r.game_seconds = world.time().now() - opened;
  if (const KilltheEnemy* feed = KilltheEnemy::instance.in(world)) {
    r.kills = feed->KillCount;
    r.placing = r.ending == BattleEndCause::Victory ? 1 : feed->RankCount;
  }
  r.wall_ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
  return r;
}

std::vector<BattleResult> PlayBattles(const WorldMaker& make, std::uint64_t first, int count, int jobs,
                                      const BattlePlan& plan, const std::function<void(const BattleResult&)>& done,
                                      std::string* refused, const ThreadStarter& start) {
  std::vector<BattleResult> results(static_cast<std::size_t>(std::max(count, 0)));
  std::atomic<int> next{0};
  std::mutex told;
  auto work = [&] {
    for (int i; (i = next.fetch_add(1)) < count;) {
      const std::uint64_t seed = first + static_cast<std::uint64_t>(i);
      BattleResult r;
      {
        // The world goes before the result is told, so memory use stays one world per thread.
        auto world = make(seed);
        r = PlayBattle(*world, seed, plan);
      }
      results[static_cast<std::size_t>(i)] = r;
      if (done) {
        std::lock_guard<std::mutex> lock(told);
        done(r);
      }
    }
  };
  jobs = std::clamp(jobs, 1, std::max(count, 1));
  if (jobs == 1) {
    work();
    return results;
  }
  std::vector<std::thread> threads;
  threads.reserve(static_cast<std::size_t>(jobs));
  std::optional<std::system_error> failure;
  for (int j = 0; j < jobs && !failure; ++j) {
    try {
      threads.push_back(start ? start(work) : std::thread(work));
    } catch (const std::system_error& e) {
      failure = e;
      if (refused) *refused = fmt::format("the system refused worker thread {} of {} ({})", j + 1, jobs, e.code().message());
      next = count;  // the threads under way finish their battles and begin no other
    }
  }
  // Every thread started is joined before anything leaves, so none outlives what it works on.
  for (auto& t : threads) t.join();
  if (failure && !refused) throw *failure;
  return results;
}

Summary Summarise(const std::vector<BattleResult>& results, double wall_seconds, int jobs) {
  Summary s;
  s.battles = static_cast<int>(results.size());
  s.jobs = jobs;
  if (results.empty()) return s;
  double wall_ms = 0;
  std::vector<double> lengths;
  for (const auto& r : results) {
    s.win_rate += r.ending == BattleEndCause::Victory;
    s.top_half_rate += r.placing >= 1 && r.placing <= 4;
    s.mean_placing += r.placing;
    s.kills_per_battle += r.kills;
    s.undecided += !r.ending;
    wall_ms += r.wall_ms;
    lengths.push_back(r.game_seconds);
  }
  const double n = static_cast<double>(results.size());
  s.win_rate /= n;
  s.top_half_rate /= n;
  s.mean_placing /= n;
  s.kills_per_battle /= n;
  std::sort(lengths.begin(), lengths.end());
  const std::size_t mid = lengths.size() / 2;
  s.median_seconds = lengths.size() % 2 ? lengths[mid] : (lengths[mid - 1] + lengths[mid]) / 2;
  s.per_core = wall_ms > 0 ? n / (wall_ms / 1000.0) : 0;
  s.in_all = wall_seconds > 0 ? n / wall_seconds : 0;
  return s;
}

std::string LineText(const BattleResult& r) {
  return fmt::format("seed {}: {} after {:.2f} s of game time ({} frames, {:.0f} ms); the player killed {} bot{} and placed {} of 8.",
                     r.seed, OutcomeText(r.ending), r.game_seconds, r.frames, r.wall_ms, r.kills, r.kills == 1 ? "" : "s", r.placing);
}

std::string LineJson(const BattleResult& r) {
  nlohmann::ordered_json j{{"seed", r.seed},     {"result", OutcomeText(r.ending)}, {"placing", r.placing},
                           {"kills", r.kills},   {"game_seconds", std::round(r.game_seconds * 1000) / 1000},
                           {"frames", r.frames}, {"wall_ms", std::round(r.wall_ms * 10) / 10}};
  return j.dump();
}

std::string SummaryText(const Summary& s, const std::string& who) {
  return fmt::format(
      "{} battle{} with {}: won {:.1f}%, top half {:.1f}%, mean placing {:.2f}, median length {:.1f} s, "
      "{:.2f} kills per battle, {} undecided; {:.1f} battles/s per core, {:.1f} battles/s in all on {} thread{}.",
      s.battles, s.battles == 1 ? "" : "s", who, s.win_rate * 100, s.top_half_rate * 100, s.mean_placing,
      s.median_seconds, s.kills_per_battle, s.undecided, s.per_core, s.in_all, s.jobs, s.jobs == 1 ? "" : "s");
}

std::string SummaryJson(const Summary& s, const std::string& who) {
  // Rates stay fractions here: 0.24567 is written as 0.246, where SummaryText shows 24.6%.
  auto r3 = [](double v) { return std::round(v * 1000) / 1000; };
  nlohmann::ordered_json j{{"summary", who},
                           {"battles", s.battles},
                           {"win_rate", r3(s.win_rate)},
                           {"top_half_rate", r3(s.top_half_rate)},
                           {"mean_placing", r3(s.mean_placing)},
                           {"median_seconds", r3(s.median_seconds)},
                           {"kills_per_battle", r3(s.kills_per_battle)},
                           {"undecided", s.undecided},
                           {"battles_per_second_per_core", r3(s.per_core)},
                           {"battles_per_second", r3(s.in_all)},
                           {"jobs", s.jobs}};
  return j.dump();
}

}  // namespace autopilot
