// The ranking board shown at the end of every battle.
#pragma once

#include <string>
#include <vector>

#include "battle/texts.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/instance.h"
#include "platform/core/routine.h"

namespace platform::ui {
class ImageWidget;
class TextGraphic;
}  // namespace platform::ui

/// Fills the ranking board: the player's row by placing, random nicknames and flags on the other
/// rows, at once below the player and one by one after random pauses above, and the headline.
class RankingCheck : public platform::Component {
  TILEFALL_COMPONENT(RankingCheck)
 public:
  /// The board of the scene, registered when its object is created.
  static inline platform::Instance<RankingCheck> instance;

  /// One name label per row, top row (first place) first; each label's parent is its row, and the
  /// row's first child is the marker shown on the player's row.
  std::vector<platform::Handle<platform::ui::TextGraphic>> NameTexts;
  /// One kill-count label per row; how many there are is how many rows the fill walks. Never written.
  std::vector<platform::Handle<platform::ui::TextGraphic>> killCountTexts;
  /// The headline with the player's placing.
  platform::Handle<platform::ui::TextGraphic> TitleText;
  /// One flag image per row, in the order of `NameTexts`.
  std::vector<platform::Handle<platform::ui::ImageWidget>> CountryList;

  /// Fills the board and the headline; `B` is true for the victory, false for a defeat, which also
  /// starts filling the rows above the player. Called once per battle by its end, which the world's
  /// event record notes (kind "board", name "UpSort", detail "victory" or "defeat").
  void UpSort(bool B);
  /// The timed fill of rows `value`, `value` - 1, ..., 0, each but row 0 after a pause of its own;
  /// started by UpSort.
  platform::Routine RandomDefaultRankCheck(int value);
  /// The headline for placing `rank`: "1st", "2nd", "3rd", and "th" after every other number;
  /// in Korean the number and "위".
  static std::string PlacingText(int rank, const Texts& texts = Texts("English"));

  /// The pause before each row above the player fills, in seconds, either end possible.
  static constexpr float kFillPauseMin = 0.3f;
  static constexpr float kFillPauseMax = 3.0f;

  void describe(platform::FieldVisitor& v) override;

 protected:
  void on_created() override;

 private:
  /// The player's row: the profile's name, the marker shown, the flag by language in opaque white.
  void FillPlayerRow(int row);
  /// A row above the player before its turn: the name cleared, the flag left as it is.
  void ClearRow(int row);
  /// Any other row: a nickname from the roster and a flag, both drawn at random.
  void FillRandomRow(int row);
  /// Row `row`'s name label or flag image, or null when the board has no such row.
  platform::ui::TextGraphic* NameLabel(int row) const;
  platform::ui::ImageWidget* Flag(int row) const;

  /// The fill routine of the last UpSort, stopped if the board is filled again.
  platform::RoutineId fill_ = 0;
};
