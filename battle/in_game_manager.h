// The battle's shared state: the registry of combatants, the open flag, victory detection and how
// the battle ended.
#pragma once

#include <optional>
#include <vector>

#include "battle/battle_outcome.h"
#include "battle/victory_steps.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/instance.h"
#include "platform/core/template.h"

/// The battle state of "SampleScene". Entry 0 of `Targets` is the player the scene registered, the
/// others are bots; it watches every frame for the player standing alone, then decides the
/// victory and publishes its sequence once. It keeps how the battle ended, the one decision that
/// the results, the headless run and the recordings read.
class InGameManager : public platform::Component {
  TILEFALL_COMPONENT(InGameManager)
 public:
  /// The single battle state of the scene.
  static inline platform::Instance<InGameManager> instance;

  /// The registry of combatants; the scene fills it, only a dying bot removes its entry.
  std::vector<platform::Handle<platform::Transform>> Targets;
  /// The battle is open: combatants may move and fire. Set by the countdown.
  bool GameStart = false;
  /// Where the victory effect is spawned.
  platform::Handle<platform::Transform> VictoryParticleTransform;
  /// The victory effect.
  platform::TemplateRef VictoryParticle;
  /// Kept for the designers; no behaviour reads it.
  int pointValue = 0;
  /// True until the victory sequence has run; never set back.
  bool OnlyOne = true;
  /// Kept for the designers; no behaviour reads it.
  platform::Handle<platform::GameObject> GoBack;

  /// Called by the scene when it builds the player: makes it entry 0 of `Targets` and the one
  /// combatant whose standing alone is a victory, whatever its object's name.
  void RegisterPlayer(platform::Transform& player);
  /// True when the registry holds exactly one entry and it is the live registered player.
  bool PlayerIsAlone() const;
  /// How the battle ended, or none while it goes on; the first decision stands.
  const std::optional<BattleEnding>& Ending() const { return ending_; }
  /// Called by the player's defeat (`Fell` or `ShotDown`) in the frame it happens; a victory is
  /// decided here alone, so `Victory` is refused and changes nothing.
  void PlayerDefeated(BattleEndCause cause);
  /// The victory sequence's signal, where each room connects its step when it is created.
  VictorySignal& OnVictory() { return victory_; }
  /// True once the victory sequence has run or a defeat has taken the player (entry 0) away.
  bool IsDecided() const;

  void describe(platform::FieldVisitor& v) override;

 protected:
  void on_created() override;
  void on_frame() override;

 private:
  /// Decides the victory and publishes its sequence, in the order of `VictoryStep`.
  void RunVictory();
  /// The battle state's own step of the sequence: the victory effect.
  void SpawnVictoryEffect();

  platform::Handle<platform::Transform> player_;
  std::optional<BattleEnding> ending_;
  VictorySignal victory_;
};
