// The ranking board shown at the end of every battle.
#pragma once

#include "platform/core/component.h"
#include "platform/core/world.h"

/// Fills the ranking board. Until the board's own behaviour lands it only registers itself and
/// counts how often it was asked to fill the board.
class RankingCheck : public platform::Component {
  TILEFALL_COMPONENT(RankingCheck)
 public:
  /// The board of the scene.
  static inline platform::Instance<RankingCheck> instance;

  /// Fills the board; `B` is true for a victory, false for a defeat.
  void UpSort(bool B);
  /// How often UpSort ran and with what, so the victory and defeat paths can be checked.
  int UpSortCalls = 0;
  bool LastUpSortVictory = false;

  void describe(platform::FieldVisitor& v) override;

 protected:
  void on_created() override;
};
