// The runs without a window: headless battles played by the autopilot (one, or many on threads,
// with their summary), their recordings and replays; and the recording files the window shares.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "autopilot/headless_battles.h"
#include "autopilot/replay.h"
#include "platform/app/options.h"

namespace platform {
class World;
}  // namespace platform

namespace tilefall {

/// Plays the headless battles, the recording or the replay that the options ask for and prints
/// their lines; returns the exit code.
int run_headless_battles(const platform::AppOptions& options);

/// What every battle of the run shares; `default_skill` steers when --autopilot is not given.
autopilot::BattlePlan battle_plan(const platform::AppOptions& options, const char* default_skill);
/// "the fair autopilot", or "nobody steering".
std::string pilot_name(const autopilot::BattlePlan& plan);

/// A seed for a launch given none: from the clock and the process, so that no two launches share it.
std::uint64_t seed_from_the_clock();
/// Fills in the seed of a launch given none, and says which it is so that it can be played again
/// (on standard error when standard output carries JSON lines).
platform::AppOptions with_a_seed(platform::AppOptions options);
/// Empty when the game has a scene named `scene`; otherwise the message that refuses it.
std::string unknown_scene(const platform::World& world, const std::string& scene);
/// Writes a recording; false, with a clear message on standard error, when it cannot.
bool write_recording(const std::string& path, const autopilot::Recording& r);
/// Reads a recording; nothing, with a clear message on standard error, for a file that is not one
/// (or not a regular file of at most autopilot::kMaxRecordingBytes).
std::optional<autopilot::Recording> read_recording(const std::string& path);
/// The options a recording was made with, so that its battle is built the same way again.
platform::AppOptions replay_options(platform::AppOptions options, const autopilot::Recording& r);
/// The recording's profile values in a settings store of the world's own (the player's file is
/// left alone), and its screen size.
void give_recorded_profile(platform::World& world, const autopilot::Recording& r);

}  // namespace tilefall
