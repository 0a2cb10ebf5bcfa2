// The battle's results on screen: the kill feed under the clock, the remaining-enemies counter,
// the victory panel with its jingle and the ranking board's registration; and the sound manager
// that both scenes carry.
#pragma once

namespace platform {
class GameObject;
class World;
}  // namespace platform

class EnemyCounting;
class RankingCheck;

namespace scenes {

struct ResultsValues;
struct SoundValues;

/// What BuildSampleSceneResults made that other parts of the interface refer to; all null when the
/// player has no battle panel to put them beside.
struct SampleSceneResults {
  RankingCheck* board = nullptr;             // the ranking board's registration, shown from the start
  EnemyCounting* counter = nullptr;          // the remaining-enemies counter
  platform::GameObject* winPanel = nullptr;  // the victory panel, hidden until the victory
};

/// The sound manager object: an audio source and the clip table. Each scene builds one; the first
/// created survives scene loads and a later copy removes itself.
platform::GameObject& BuildSoundManager(platform::World& world, const SoundValues& values);

/// Adds the results to the battle interface laid out for `player`: the kill feed and the counter
/// inside the player's battle panel, the victory panel and the ranking board's registration on the
/// interface root beside it, and the scene's sound manager (made even without the interface).
/// Called once the interface is built.
SampleSceneResults BuildSampleSceneResults(platform::World& world, platform::GameObject& player,
                                           const ResultsValues& values);

}  // namespace scenes
