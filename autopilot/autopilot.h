// A player for battles that nobody watches: it looks at the battle as a person sees it and steers
// with the joystick through the same pointer events a thumb makes.
#pragma once

#include <cstdint>
#include <deque>
#include <random>
#include <unordered_map>
#include <vector>

#include "autopilot/skill.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace platform {
class GameObject;
class World;
}  // namespace platform

namespace autopilot {

/// Plays the player's side of the battle scene. Call Steer before every frame: it reads what is on
/// screen (where the bots, the bullets in flight, the pickup boxes, the standing and the blinking
/// tiles are) and queues presses, drags and releases on the joystick area at screen coordinates,
/// which the frame's input phase routes as touches. It never writes the game's state and draws
/// its own random numbers, so the battle's draws are the same as without it.
class Autopilot {
 public:
  /// `seed` makes its own mistakes repeatable: the same seed and skill play the same battle.
  Autopilot(Skill skill, std::uint64_t seed);

  /// Looks at the battle (every `think` seconds) and queues the pointer events of the next frame.
  void Steer(platform::World& world);

  const Skill& skill() const { return skill_; }

 private:
  /// What the thumb should do: hold a direction on the stick, or let go.
  struct Intent {
    bool hold = false;
    platform::Vec3 way{};  // on the floor, x and z, length 1
    double due = 0;        // game time at which the thumb does it
  };
  struct Seen {
    platform::Handle<platform::GameObject> object;
    platform::Vec3 position;
  };

  Intent Decide(platform::World& world);
  void Act(platform::World& world, const Intent& intent);
  bool FindStick(platform::World& world);
  platform::Vec3 Wobble(platform::Vec3 way);

  Skill skill_;
  std::mt19937_64 rng_;
  double next_look_ = 0;
  std::deque<Intent> coming_;  // decisions on their way to the thumb
  std::unordered_map<const platform::GameObject*, Seen> bullets_seen_;
  // The joystick area on screen and the thumb on it.
  bool have_stick_ = false;
  platform::Vec2 stick_centre_{};
  float stick_reach_ = 100;
  bool pressed_ = false;
  platform::Vec3 held_{};
};

}  // namespace autopilot
