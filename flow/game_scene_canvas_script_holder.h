// The battle interface holder: kill counter, match clock, shrink schedule, victory layout and the
// way back to the menu.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/instance.h"

class BattleMaps;
namespace platform { class GameObject; }
namespace platform::ui {
class RichText;
class Text;
}  // namespace platform::ui

/// Keeps the battle interface current. The clock advances every physics step from the scene's
/// first one; the arena shrinks first `FirstShrinkDelay` seconds after this holder's first frame,
/// then every `ShrinkInterval` seconds. It also connects the victory sequence's steps for the
/// joystick, the clock, the layout and the player to the battle state's victory, each at its place
/// (see VictoryStep).
class GameSceneCanvasScriptHolder : public platform::Component {
  TILEFALL_COMPONENT(GameSceneCanvasScriptHolder)
 public:
  /// The single interface holder of the scene.
  static inline platform::Instance<GameSceneCanvasScriptHolder> instance;

  /// The player's kill count, "x " and the count.
  platform::Handle<platform::ui::RichText> KillCountText;
  /// End-of-battle interface, shown at victory.
  platform::Handle<platform::GameObject> GameEnd;
  /// Victory interface, shown at victory.
  platform::Handle<platform::GameObject> Victory;
  /// The ranking panel; the victory layout moves, shrinks and trims it.
  platform::Handle<platform::GameObject> Rank;
  /// The arena whose shrink step the schedule calls.
  platform::Handle<BattleMaps> Map;
  /// Seconds part of the clock.
  float Sec = 0;
  /// Minutes part of the clock.
  int _Min = 0;
  /// The clock label; destroyed at victory together with the object that carries it.
  platform::Handle<platform::ui::Text> TimerTxT;
  /// The board has not been filled for a victory yet.
  bool OneChance = true;
  /// Seconds from this holder's first frame to the arena's first shrink step; the scene sets it.
  float FirstShrinkDelay = 6;
  /// Seconds between the later shrink steps; the scene sets it. A value that is not above zero
  /// shrinks once a physics step rather than ending the schedule.
  float ShrinkInterval = 10;

  /// Lays out the interface for the victory; fills the board at most once.
  void GameVictoryEnd();
  /// The scheduled shrink step: asks the arena to lose its next set of tiles.
  void GameStartDeleteMapCheck();
  /// Called by result-screen buttons: credits a win when asked, then loads "Main".
  void ReturnGame(bool CheckVictory);

  /// The clock text for minutes and whole seconds, each at least two digits: "01:15".
  static std::string ClockText(int minutes, int seconds);

  void describe(platform::FieldVisitor& v) override;

 protected:
  void on_created() override;
  void on_first_frame() override;
  void on_frame() override;
  void on_physics_step() override;

 private:
  // The victory sequence's steps, described where VictoryStep names them.
  void StopSteering();
  void PlayerDances();
  void RemoveJoystick();
  void RemoveClock();
  void PlayerVictoryEnd();
};
