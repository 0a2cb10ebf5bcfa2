// The displays over the combatants of "SampleScene", the player's hit flash and the player's own
// effects.
#pragma once

#include <vector>

#include "platform/core/handle.h"

namespace platform {
class GameObject;
class Transform;
class World;
}  // namespace platform

namespace scenes {

struct SampleSceneValues;

/// Gives every combatant of `targets` (entry 0 the player, the bots after it) its overhead display:
/// "LieCanvas" over the player, and over each bot a panel with the bot's level and the nickname of
/// its slot, the bot's place among the bots. Called once the player and the bots exist.
void BuildOverheadDisplays(platform::World& world, const std::vector<platform::Handle<platform::Transform>>& targets,
                           const SampleSceneValues& values);

/// Makes every overhead display of `targets` fade out as it rises into the screen's band of the
/// battle panel's top row, whose elements are `top_row`. Called once the displays and the row exist.
void KeepOverheadDisplaysClearOf(const std::vector<platform::Handle<platform::Transform>>& targets,
                                 const std::vector<platform::Handle<platform::GameObject>>& top_row);

/// Gives `player` its hit and death effects and its gravestone, and makes its hit overlay fade
/// away by itself after each hit. Called once the battle interface exists.
void BuildPlayerEffects(platform::World& world, platform::GameObject& player, const SampleSceneValues& values);

}  // namespace scenes
