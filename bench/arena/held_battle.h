// The battle the arena benchmarks play: "SampleScene" headless with the game's services as the
// game installs them, the player held on the middle of the floor (which the last stage keeps, so
// that the bots cannot shove it off) and, unless the battle is mortal, everyone's health held high
// before each frame, so that all eight keep firing for the whole span.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/world.h"

class AIMovement;
class PlayerMovement;

namespace bench {

/// The frame time every arena benchmark steps with.
inline constexpr float kFrame = 1.0f / 60.0f;
/// Far more than any frame's hits can take away, so nobody dies while health is held.
inline constexpr int kHeldHealth = 1000;

/// The process's CPU time in seconds.
double cpu_seconds();

/// One battle, loaded and ready for its first frame.
class HeldBattle {
 public:
  /// Loads the battle with the random draws of `seed`; a volley size other than 0 gives every
  /// combatant that many bullets per volley from the start.
  HeldBattle(std::uint64_t seed, int volley);
  platform::World& world() { return world_; }
  /// Called before each frame: puts the player back on the middle and, with `health`, holds
  /// everyone's health high.
  void hold(bool health);

 private:
  platform::World world_;
  platform::Handle<platform::GameObject> player_;
  // The combatants whose health is held, found once so that the holding costs next to nothing.
  std::vector<platform::Handle<AIMovement>> bots_;
  platform::Handle<PlayerMovement> held_player_;
};

/// The bullets alive after a frame, in the order they were fired; adds to `spawned` those that
/// were not alive after the frame before (`seen`, which it brings up to date).
int count_bullets(platform::World& world, std::vector<const platform::GameObject*>& seen, int& spawned);

}  // namespace bench
