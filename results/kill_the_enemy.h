// The kill feed and the two counters that the result screens read.
#pragma once

#include "platform/core/component.h"
#include "platform/core/world.h"

/// Owns the player's kill count and placing. Until the kill feed lands it only holds the counters.
class KilltheEnemy : public platform::Component {
  TILEFALL_COMPONENT(KilltheEnemy)
 public:
  /// The kill feed of the scene.
  static inline platform::Instance<KilltheEnemy> instance;

  /// Bots the player has killed in this battle.
  int KillCount = 0;
  /// The player's placing at this moment: 8, one less for every bot death.
  int RankCount = 8;

  void describe(platform::FieldVisitor& v) override;

 protected:
  void on_created() override;
};
