/*
 * Plays battles without drawing a window, and reads and writes the recording files that windowed
 * runs use as well. A run takes one of four paths: replay a recording, tick a scene other than the
 * battle for some frames, play one battle that may be recorded, or play many battles on several
 * threads. The battle paths share the same pieces: a plan with the frame time, time limit and
 * skill, a world built for the seed, and hooks around the frames through which a recorder or a
 * playback follows along. Result lines go to standard output and errors to standard error, so the
 * output can be piped.
 */
#include "app/headless_runs.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <optional>
#include <thread>
#include <vector>

#include "app/bootstrap.h"
#include "autopilot/headless_battles.h"
#include "autopilot/replay.h"
#include "platform/app/headless_loop.h"
#include "platform/core/settings.h"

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

bool write_recording(const std::string& path, const autopilot::Recording& r) {
  const std::string text = r.Write();
  std::FILE* f = std::fopen(path.c_str(), "wb");
  bool ok = f && std::fwrite(text.data(), 1, text.size(), f) == text.size();
  // The close comes first in the condition so that it happens even after a failed write. Its
  // result counts too, since buffered bytes may reach the disk only then.
  if (f) ok = std::fclose(f) == 0 && ok;
  if (!ok) std::fprintf(stderr, "tilefall: cannot write the recording to %s\n", path.c_str());
  return ok;
}

std::optional<autopilot::Recording> read_recording(const std::string& path) {
  std::FILE* f = std::fopen(path.c_str(), "rb");
  if (!f) {
    std::fprintf(stderr, "tilefall: cannot replay %s: the file cannot be read\n", path.c_str());
    return std::nullopt;
  }
  std::string text;
  char buf[65536];
  for (std::size_t n; (n = std::fread(buf, 1, sizeof buf, f)) > 0;) text.append(buf, n);
  std::fclose(f);
  std::string error;
  auto recording = autopilot::Recording::Read(text, error);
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

// Without a seed the run starts at 1 rather than at a clock value, so repeating the command plays
// the same battles.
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
  // Needed even with the "off" default above, because an autopilot named in the options would take
  // its place.
  plan.skill.reset();  // the recorded input steers
  // Replaces any limit taken from the frame count, so that the recording decides where the battle
  // stops.
  plan.limit_seconds = 1e6;
  autopilot::Playback playback(*recording);
  autopilot::FrameHooks hooks;
  bool checked = false;
  hooks.before = [&](platform::World& w, int frame, float& dt) {
    // The scene note waits for the first frame because this function loads no scene before
    // PlayBattle; the flag keeps it to one message.
    if (!checked) {
      checked = true;
      if (const std::string note = playback.SceneNote(w); !note.empty())
        std::fprintf(stderr, "tilefall: %s: %s\n", options.replay->c_str(), note.c_str());
    }
    return playback.Before(w, frame, dt);
  };
  hooks.after = [&](platform::World& w, int frame) { playback.After(w, frame); };
  const autopilot::BattleResult r = autopilot::PlayBattle(*world, recording->seed, plan, hooks);
  // Finish takes the final frame count and outcome, so it must run before the difference is read
  // for the verdict.
  playback.Finish(*world, r.frames, r.outcome);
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
  const std::string scene = options.scene.value_or("SampleScene");
  // The first battle's world, which also tells whether the game has its battle to play.
  std::unique_ptr<platform::World> world = scene == "SampleScene" ? make(seed) : nullptr;
  if (!world || !world->has_scene("SampleScene")) {
    world.reset();
    auto probe = make_world(options, Backend::Headless);
    if (!probe->has_scene(scene)) {
      std::printf("Tilefall: there is no game yet (no scene \"%s\"); the engine ran its empty loop.\n", scene.c_str());
    } else {
      probe->load_scene(scene);
    }
    // A negative count falls back to 60 frames, which at 0.02 s each is 1.2 s of game time.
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
        // The recorder starts at the first frame, inside PlayBattle, and the hook after the frame
        // relies on it being there.
        if (!recorder) recorder.emplace(w, seed);
        return true;
      };
      hooks.after = [&](platform::World& w, int frame) { recorder->After(w, frame, plan.frame_time); };
    }
    const autopilot::BattleResult r = autopilot::PlayBattle(*world, seed, plan, hooks);
    print_line(r, options.json);
    if (options.record) {
      // If no frame ran, the hook never made the recorder; making it here still gives a file with
      // the outcome.
      if (!recorder) recorder.emplace(*world, seed);
      if (!write_recording(*options.record, recorder->Finish(*world, r.frames, r.outcome))) return 1;
      if (!options.json) std::printf("Recorded the battle's input in %s.\n", options.record->c_str());
    }
    return 0;
  }
  world.reset();  // each battle of the run makes its own
  // hardware_concurrency may return 0 when the count is unknown, hence the floor of one thread.
  const int jobs = options.jobs > 0 ? options.jobs : static_cast<int>(std::max(1u, std::thread::hardware_concurrency()));
  // Lines come in seed order: each waits for the battles of the seeds before it.
  std::vector<std::optional<autopilot::BattleResult>> ready(static_cast<std::size_t>(options.battles));
  std::size_t printed = 0;
  const auto started = std::chrono::steady_clock::now();
  const auto results = autopilot::PlayBattles(make, seed, options.battles, jobs, plan, [&](const autopilot::BattleResult& r) {
    // A result's slot is its distance from the first seed. With seeds 5 to 7, if 7 ends first it
    // waits in slot 2; 5 then prints alone, and 6 releases both 6 and 7. The callback takes no
    // lock, so it relies on being called by one thread at a time.
    ready[static_cast<std::size_t>(r.seed - seed)] = r;
    while (printed < ready.size() && ready[printed]) print_line(*ready[printed++], options.json);
  });
  const double wall = std::chrono::duration<double>(std::chrono::steady_clock::now() - started).count();
  // No more threads are reported than there were battles: 8 jobs for 3 battles count as 3.
  const auto summary = autopilot::Summarise(results, wall, std::min(jobs, options.battles));
  std::printf("%s\n", (options.json ? autopilot::SummaryJson(summary, pilot_name(plan))
                                     : autopilot::SummaryText(summary, pilot_name(plan))).c_str());
  return 0;
}

}  // namespace tilefall
