// The names by which the game's two scenes are registered and loaded, in one place for every room.
#pragma once

#include <string_view>

/// The menu scene, where the app starts and every battle returns to.
inline constexpr std::string_view kMainScene = "Main";
/// The battle scene.
inline constexpr std::string_view kSampleScene = "SampleScene";
