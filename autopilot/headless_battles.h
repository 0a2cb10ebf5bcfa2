// Battles that nobody watches: one seeded battle to its end, many of them on worker threads, and
// the figures a designer reads from them.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "autopilot/skill.h"
#include "battle/battle_outcome.h"

namespace platform { class World; }

namespace autopilot {

/// How one battle went, as the headless run prints it.
struct BattleResult {
  std::uint64_t seed = 0;
  std::optional<BattleEndCause> ending;  // none: still going at the limit, "Undecided"
  int placing = 0;      // 1 for a victory, else the player's place of 8
  int kills = 0;        // bots the player killed
  double game_seconds = 0;
  int frames = 0;
  double wall_ms = 0;   // how long the battle took to play, on the wall clock

  /// Everything but the wall clock, which no two runs share.
  bool SameBattle(const BattleResult& o) const {
    return seed == o.seed && ending == o.ending && placing == o.placing && kills == o.kills &&
           game_seconds == o.game_seconds && frames == o.frames;
  }
};

/// What every battle of a run shares.
struct BattlePlan {
  std::optional<Skill> skill;  // the autopilot's, or none for a player nobody steers
  float frame_time = 1.0f / 60.0f;
  double limit_seconds = 180;  // of game time: a battle still going then is "Undecided"
  int coda_frames = 30;        // frames played after the battle is decided, for its end steps
};

/// Tells when a battle is over: once it is decided and its coda has run. Ask once a frame, before
/// the next frame is played.
class BattleEnd {
 public:
  explicit BattleEnd(int coda_frames = BattlePlan{}.coda_frames) : coda_frames_(coda_frames) {}
  bool Over(platform::World& world);
  /// What decided the battle, as its battle state keeps it; none while it goes on.
  const std::optional<BattleEndCause>& ending() const { return ending_; }

 private:
  int coda_frames_;
  std::optional<BattleEndCause> ending_;
  int after_ = 0;  // times asked since it was decided
};

/// What a recording or a replay does around each frame of a battle; every hook may be empty.
struct FrameHooks {
  /// Before each frame, after the autopilot: may queue input and change the frame's time. Returns
  /// false to stop the battle there.
  std::function<bool(platform::World&, int frame, float& dt)> before;
  /// After each frame.
  std::function<void(platform::World&, int frame)> after;
};

/// Makes the world of one battle: every service, seeded with `seed`, nothing loaded yet.
using WorldMaker = std::function<std::unique_ptr<platform::World>(std::uint64_t seed)>;

/// Loads "SampleScene" into `world` and plays it to its end (and the coda) or the limit.
BattleResult PlayBattle(platform::World& world, std::uint64_t seed, const BattlePlan& plan,
                        const FrameHooks& hooks = {});

/// Starts a worker thread running `work`; throws std::system_error when the system refuses one,
/// as constructing a std::thread does.
using ThreadStarter = std::function<std::thread(std::function<void()> work)>;

/// Plays the battles of seeds `first`, `first` + 1, ... on `jobs` threads, each in a world of its
/// own; the results come in seed order whatever the number of threads. `done` (if set) hears each
/// result as its battle ends, from the thread that played it, one at a time. A thread the system
/// refuses stops the run: no further battle begins, those under way end, and `refused` (or, when
/// it is null, a rethrown std::system_error) says so. `start` makes the threads (std::thread's own
/// by default).
std::vector<BattleResult> PlayBattles(const WorldMaker& make, std::uint64_t first, int count, int jobs,
                                      const BattlePlan& plan,
                                      const std::function<void(const BattleResult&)>& done = {},
                                      std::string* refused = nullptr, const ThreadStarter& start = {});

/// The figures of a run of battles.
struct Summary {
  int battles = 0;
  double win_rate = 0;        // 0..1
  double top_half_rate = 0;   // placed 1 to 4
  double mean_placing = 0;
  double median_seconds = 0;  // of game time
  double kills_per_battle = 0;
  int undecided = 0;
  double per_core = 0;        // battles per second of one thread's wall time
  double in_all = 0;          // battles per second of the whole run's wall time
  int jobs = 1;
};
Summary Summarise(const std::vector<BattleResult>& results, double wall_seconds, int jobs);

/// "Victory", "Defeat (fell)", "Defeat (shot down)", or "Undecided" for a battle still going.
std::string OutcomeText(const std::optional<BattleEndCause>& ending);

/// "seed 7: Victory after 63.42 s of game time (3805 frames, 41 ms); the player killed 4 bots and placed 1 of 8."
std::string LineText(const BattleResult& r);
/// The same as one line of JSON.
std::string LineJson(const BattleResult& r);
/// "200 battles with the fair autopilot: won 24.5%, ..."
std::string SummaryText(const Summary& s, const std::string& who);
std::string SummaryJson(const Summary& s, const std::string& who);

}  // namespace autopilot
