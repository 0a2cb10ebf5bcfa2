// How the current battle stands, for the headless run and tools.
#pragma once

#include <string>

namespace platform { class World; }

/// "Victory" once the victory sequence has run, "Defeat (fell)" once the player has fallen,
/// "Defeat" once the profile marks a defeat any other way, and "" while the battle goes on.
std::string BattleOutcome(platform::World& world);
