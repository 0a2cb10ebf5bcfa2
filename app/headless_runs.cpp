#include "app/headless_runs.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <random>
#include <thread>
#include <vector>

#include <unistd.h>

#include "app/bootstrap.h"
#include "autopilot/headless_battles.h"
#include "autopilot/replay.h"
#include "battle/scene_names.h"
#include "platform/app/headless_loop.h"
#include "platform/core/settings.h"
#include "platform/core/small_file.h"
#include "platform/core/world.h"

namespace tilefall {

autopilot::BattlePlan battle_plan(const platform::AppOptions& options, const char* default_skill) {
  autopilot::BattlePlan plan;
  plan.frame_time = options.frame_time;
  // A frame count becomes game time: 500 frames of 0.02 s give a limit of 10 seconds. A negative
  // count means none was given and leaves the plan's own limit; zero is a real limit.
  if (options.frames >= 0) plan.limit_seconds = options.frames * static_cast<double>(options.frame_time);
  plan.skill = autopilot::SkillNamed(options.autopilot.value_or(default_skill));
  return plan;
}

std::string pilot_name(const autopilot::BattlePlan& plan) {
  return plan.skill ? "the " + plan.skill->name + " autopilot" : "nobody steering";
}

std::uint64_t seed_from_the_clock() {
  std::uint64_t x = static_cast<std::uint64_t>(std::chrono::system_clock::now().time_since_epoch().count());
  x ^= static_cast<std::uint64_t>(::getpid()) << 40;
  try {
    x ^= std::random_device{}();
  } catch (const std::exception&) {
    // No entropy source: the clock and the process id differ between launches all the same.
  }
  // splitmix64's finish, so that launches a nanosecond apart get seeds far apart.
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  x ^= x >> 31;
  return 1 + x % 999999999;  // nine digits at most, to be typed back after --seed
}

platform::AppOptions with_a_seed(platform::AppOptions options) {
  if (options.seed || options.replay) return options;
  options.seed = seed_from_the_clock();
  std::fprintf(options.json ? stderr : stdout,
               "Tilefall: no --seed given, so this launch plays seed %llu, taken from the clock (--seed %llu plays it again).\n",
               static_cast<unsigned long long>(*options.seed), static_cast<unsigned long long>(*options.seed));
  std::fflush(options.json ? stderr : stdout);
  return options;
}

std::string unknown_scene(const platform::World& world, const std::string& scene) {
  if (world.has_scene(scene)) return "";
  const std::vector<std::string> names = world.scene_names();
  std::string list;
  for (std::size_t i = 0; i < names.size(); ++i)
    list += (i == 0 ? "" : i + 1 == names.size() ? " and " : ", ") + names[i];
  return "there is no scene \"" + scene + "\" (" + (names.empty() ? "the game has none" : "the game's scenes are " + list) + ")";
}

bool write_recording(const std::string& path, const autopilot::Recording& r) {
  std::string problem;
  const bool ok = platform::write_small_file(path, r.Write(), problem);
  if (!ok) std::fprintf(stderr, "tilefall: cannot write the recording to %s: %s\n", path.c_str(), problem.c_str());
  return ok;
}

std::optional<autopilot::Recording> read_recording(const std::string& path) {
  std::string error;
  auto recording = autopilot::Recording::ReadFile(path, error);
  if (!recording) std::fprintf(stderr, "tilefall: cannot replay %s: %s\n", path.c_str(), error.c_str());
  return recording;
}

// The options a recording was made with, so that its battle is built the same way again. Its
// profile values go into a settings store of its own, leaving the player's file alone.
platform::AppOptions replay_options(platform::AppOptions options, const autopilot::Recording& r) {
  options.seed = r.seed;
  options.language = r.language;
  return options;
}
// Call this after make_world, whose settings store it replaces, and before the battle's scene is
// loaded, so that the scene finds the recorded values.
void give_recorded_profile(platform::World& world, const autopilot::Recording& r) {
  auto store = std::make_shared<platform::SettingsStore>();
  store->set_int("Level", r.level);
  store->set_string("PlayerName", r.name);
  world.set_settings(store);
  world.input().set_screen_size(r.screen);
}

namespace {

// The world of one battle of a run: the run's options with this battle's seed.
autopilot::WorldMaker world_maker(const platform::AppOptions& options) {
  // The maker keeps its own copy of the options, and each call changes a further copy, so calls
  // for different seeds share nothing they write to.
  return [options](std::uint64_t seed) {
    platform::AppOptions o = options;
    o.seed = seed;
    return make_world(o, Backend::Headless);
  };
}

// The run's seed; a launch without --seed has taken one from the clock by now.
std::uint64_t first_seed(const platform::AppOptions& options) { return options.seed.value_or(1); }

void print_line(const autopilot::BattleResult& r, bool json) {
  std::printf("%s\n", (json ? autopilot::LineJson(r) : autopilot::LineText(r)).c_str());
  // Flushed per line, so that a reader on a pipe sees a battle as soon as it is printed.
  std::fflush(stdout);
}

int run_replay_headless(const platform::AppOptions& options) {
  auto recording = read_recording(*options.replay);
  if (!recording) return 1;
  const platform::AppOptions o = replay_options(options, *recording);
  auto world = make_world(o, Backend::Headless);
  give_recorded_profile(*world, *recording);
  autopilot::BattlePlan plan = battle_plan(o, "off");
  plan.skill.reset();  // the recorded input steers
  plan.limit_seconds = 1e6;
  autopilot::Playback playback(*recording);
  autopilot::FrameHooks hooks;
  bool checked = false;
  hooks.before = [&](platform::World& w, int frame, float& dt) {
    if (!checked) {
      checked = true;
      // The scene's note names the build too; a recording of another build is noted either way.
      std::string note = playback.SceneNote(w);
      if (note.empty()) note = playback.BuildNote();
      if (!note.empty()) std::fprintf(stderr, "tilefall: %s: %s\n", options.replay->c_str(), note.c_str());
    }
    return playback.Before(w, frame, dt);
  };
  hooks.after = [&](platform::World& w, int frame) { playback.After(w, frame); };
  const autopilot::BattleResult r = autopilot::PlayBattle(*world, recording->seed, plan, hooks);
  playback.Finish(*world, r.frames, r.ending);
  if (!playback.difference().empty()) {
    std::fprintf(stderr, "tilefall: cannot replay %s: %s\n", options.replay->c_str(), playback.difference().c_str());
    return 1;
  }
  print_line(r, options.json);
  if (!options.json) std::printf("Replayed %s: %d frames, the same battle as recorded.\n", options.replay->c_str(), r.frames);
  return 0;
}

}  // namespace

int run_headless_battles(const platform::AppOptions& options) {
  if (options.replay) return run_replay_headless(options);
  const auto make = world_maker(options);
  const std::uint64_t seed = first_seed(options);
  const std::string scene = options.scene.value_or(std::string(kSampleScene));
  // The first battle's world, which also tells whether the game has its battle to play.
  std::unique_ptr<platform::World> world = scene == kSampleScene ? make(seed) : nullptr;
  if (!world || !world->has_scene(kSampleScene)) {
    world.reset();
    auto probe = make_world(options, Backend::Headless);
    probe->load_scene(scene);  // the launch has refused a scene the game does not have
    const int frames = platform::run_headless(*probe, options.frames < 0 ? 60 : options.frames, options.frame_time);
    std::printf("Ran %d frames of \"%s\", game time %.2f s.\n", frames, scene.c_str(), probe->time().now());
    return 0;
  }
  const autopilot::BattlePlan plan = battle_plan(options, "fair");
  if (options.battles == 1) {
    std::optional<autopilot::Recorder> recorder;
    autopilot::FrameHooks hooks;
    if (options.record) {
      hooks.before = [&](platform::World& w, int, float&) {
        if (!recorder) recorder.emplace(w, seed);
        return true;
      };
      hooks.after = [&](platform::World& w, int frame) { recorder->After(w, frame, plan.frame_time); };
    }
    const autopilot::BattleResult r = autopilot::PlayBattle(*world, seed, plan, hooks);
    print_line(r, options.json);
    if (options.record) {
      if (!recorder) recorder.emplace(*world, seed);
      if (!write_recording(*options.record, recorder->Finish(*world, r.frames, r.ending))) return 1;
      if (!options.json) std::printf("Recorded the battle's input in %s.\n", options.record->c_str());
    }
    return 0;
  }
  world.reset();  // each battle of the run makes its own
  const int jobs = options.jobs > 0 ? options.jobs : platform::usable_cores();
  // Lines come in seed order: each waits for the battles of the seeds before it.
  std::vector<std::optional<autopilot::BattleResult>> ready(static_cast<std::size_t>(options.battles));
  std::size_t printed = 0;
  const auto started = std::chrono::steady_clock::now();
  std::string refused;
  const auto results = autopilot::PlayBattles(
      make, seed, options.battles, jobs, plan,
      [&](const autopilot::BattleResult& r) {
        ready[static_cast<std::size_t>(r.seed - seed)] = r;
        while (printed < ready.size() && ready[printed]) print_line(*ready[printed++], options.json);
      },
      &refused);
  if (!refused.empty()) {
    std::fprintf(stderr, "tilefall: the battles stopped after %zu of %d: %s (try fewer --jobs)\n", printed, options.battles,
                 refused.c_str());
    return 1;
  }
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  const auto summary = autopilot::Summarise(results, wall, std::min(jobs, options.battles));
  std::printf("%s\n", (options.json ? autopilot::SummaryJson(summary, pilot_name(plan))
                                     : autopilot::SummaryText(summary, pilot_name(plan))).c_str());
  return 0;
}

}  // namespace tilefall
