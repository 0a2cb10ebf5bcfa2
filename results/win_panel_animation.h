// The victory panel's reward line and the images that pop in one after another.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"

namespace platform {
class World;
}  // namespace platform

namespace platform::ui {
class RichText;
}

/// Drives the victory panel: every time the panel is shown it draws the coin reward, writes the
/// kill count and grows the panel's images to full size one after another.
class WinPanelAnimation : public platform::Component {
  TILEFALL_COMPONENT(WinPanelAnimation)
 public:
  /// The panel's images, in the order in which they pop in; the scene gives them their first scale.
  std::vector<platform::Handle<platform::Transform>> images;
  /// Shows the kill count, "x " and the number.
  platform::Handle<platform::ui::RichText> skullText;
  /// The coin reward of this battle; shown on the panel only, never credited or stored.
  int GetMoneyCounting = 0;
  /// Shows the reward.
  platform::Handle<platform::ui::RichText> GetMoneyText;

  /// Each image grows from nothing to full size over this many seconds.
  static constexpr float kPopSeconds = 0.3f;
  /// The reward per kill is a whole number drawn from [kRewardMin, kRewardEnd): 5 to 14.
  static constexpr int kRewardMin = 5;
  static constexpr int kRewardEnd = 15;

  /// The reward, the kill count, then each image in turn; started every time the panel is shown.
  platform::Routine PanelMovementCoroutine();
  /// Draws the reward for the player's kills and writes it to `GetMoneyText`.
  void GetMoney();

  void describe(platform::FieldVisitor& v) override;

 protected:
  void on_shown() override;

 private:
  /// The player's kills from the kill feed; none without one.
  int Kills() const;
};
