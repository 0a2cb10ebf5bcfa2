// The battle's shared state: the registry of combatants, the open flag and victory detection.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/instance.h"
#include "platform/core/template.h"

/// The battle state of "SampleScene". Entry 0 of `Targets` is the player (object "Player"), the
/// others are bots; it watches every frame for the player standing alone and then runs the
/// victory sequence once.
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

  /// True when the registry holds exactly one entry and it is the live player object.
  bool PlayerIsAlone() const;
  /// True once the victory sequence has run or a defeat has taken the player (entry 0) away.
  bool IsDecided() const;

  void describe(platform::FieldVisitor& v) override;

 protected:
  void on_created() override;
  void on_frame() override;

 private:
  /// The victory sequence, in its fixed order.
  void RunVictory();
};
