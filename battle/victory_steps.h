// The steps of the victory sequence that belong to the rooms above the battle state.
#pragma once

#include "platform/core/component.h"
#include "platform/core/instance.h"

/// The joystick's, the clock's, the interface's and the player's parts of the victory sequence.
/// The battle interface holder plays them and registers itself here; InGameManager calls them in
/// the sequence's fixed order. With none registered the sequence runs only its own steps.
class VictorySteps : public platform::Component {
 public:
  /// The steps of the scene.
  static inline platform::Instance<VictorySteps> instance;

  /// The joystick's direction goes to zero.
  virtual void StopSteering() = 0;
  /// The player dances and turns to face -z.
  virtual void PlayerDances() = 0;
  /// The joystick component goes (its interface root stays), so it no longer steers.
  virtual void RemoveJoystick() = 0;
  /// The match clock goes, with whatever it is drawn on.
  virtual void RemoveClock() = 0;
  /// The interface is laid out for the victory.
  virtual void GameVictoryEnd() = 0;
  /// The player stops, stops firing and the camera swings to its victory view.
  virtual void PlayerVictoryEnd() = 0;
};
