// The end-of-battle screens on the battle interface: the victory panel's kills and coin reward,
// the defeat panel's three parts with the placing and the retry button, and the countdown before
// the ranking board.
#pragma once

namespace platform {
class GameObject;
class World;
}  // namespace platform

namespace scenes {

struct EndScreenValues;

/// Fills the end-of-battle screens of the interface laid out for `player`: the reward row that
/// pops in on the victory panel that the remaining-enemies counter shows, the defeat panel's parts
/// under the player's `DeathPanel`, and the countdown on it that opens the end-of-battle view with
/// the ranking board. Called once the interface and the results are built.
void BuildSampleSceneEndScreens(platform::World& world, platform::GameObject& player, const EndScreenValues& values);

}  // namespace scenes
