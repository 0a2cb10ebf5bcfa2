// The victory sequence as one ordered signal: the battle state publishes it once, and each room
// connects its own step at its place in the order written here.
#pragma once

#include "platform/core/signal.h"

/// The steps of the victory sequence, in the order they run. The battle state decides the
/// victory, sets `OnlyOne` to false and then publishes; the battle interface holder connects
/// every step but the effect, which is the battle state's own.
enum class VictoryStep {
  StopSteering,      // the joystick's direction goes to zero
  PlayerDances,      // the player dances and turns to face -z
  VictoryEffect,     // the victory effect is spawned where the scene placed it
  RemoveJoystick,    // the joystick component goes (its interface root stays), so it no longer steers
  RemoveClock,       // the match clock goes, with whatever it is drawn on
  GameVictoryEnd,    // the interface is laid out for the victory
  PlayerVictoryEnd,  // the player stops, stops firing and the camera swings to its victory view
};

/// The victory sequence's signal; a step whose component is gone is skipped.
using VictorySignal = platform::OrderedSignal<VictoryStep>;
