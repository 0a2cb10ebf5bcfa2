// The defeat panel: three parts that drop into place, the player's placing and the way back.
#pragma once

#include <string>
#include <vector>

#include "battle/texts.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/ui/rect_transform.h"
#include "results/enemy_counting.h"

namespace platform {
class World;
}  // namespace platform

/// Drives the defeat panel: every time it is shown its three parts bounce to their heights and
/// the middle part shows the player's placing; its retry button returns to the menu.
class FailedPanel : public platform::Component {
  TILEFALL_COMPONENT(FailedPanel)
 public:
  /// The panel's three parts, tweened to fixed heights; part 1 also carries the placing label.
  std::vector<platform::Handle<platform::ui::RectTransform>> rtPanel;
  /// The remaining-enemies counter whose list gives the placing.
  platform::Handle<EnemyCounting> enemyCounting;

  /// Where each part settles (anchored y), after how long it starts and how long it takes.
  static constexpr float kHeights[3] = {474, 35, -527};
  static constexpr float kDelays[3] = {0.3f, 0.5f, 0.8f};
  static constexpr float kTweenSeconds = 1;

  /// Clears the profile's `DieCheck` and loads "Main"; called by the defeat panel's retry button.
  void RetryButton();
  /// The placing as the panel writes it: the number and "st", "nd", "rd" or "th", and the bare
  /// number for 0 or less; in Korean the number and "위".
  static std::string PlacingText(int placing, const Texts& texts = Texts("English"));

  void describe(platform::FieldVisitor& v) override;

 protected:
  void on_shown() override;

 private:
  /// Starts the three parts' elastic drops; a part the scene did not give is left out.
  void DropParts();
  /// Writes the placing on part 1's label: the combatants still in the counter's list.
  void ShowPlacing();
};
