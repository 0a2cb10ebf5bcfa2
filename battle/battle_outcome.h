// How the current battle stands, for the headless run and tools.
#pragma once

#include <string>

namespace platform { class World; }

/// "Victory" once the victory sequence has run, "Defeat (fell)" or "Defeat (shot down)" once the
/// player has lost this battle (earlier battles' defeats in the event record do not count),
/// "Defeat" once the profile marks a defeat any other way (the mark lasts until the defeat
/// screen's retry clears it), and "" while the battle goes on or outside a battle.
std::string BattleOutcome(platform::World& world);
