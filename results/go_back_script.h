// The countdown after a defeat that opens the ranking board.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/object.h"

namespace platform {
class World;
}  // namespace platform

namespace platform::ui {
class TextGraphic;
}

/// A three-second countdown shown after a defeat: while its object is shown it counts down and,
/// when the time is up or the player declines to wait, opens the ranking board and hides itself.
class GoBackScript : public platform::Component {
  TILEFALL_COMPONENT(GoBackScript)
 public:
  /// The ranking board panel that the countdown opens.
  platform::Handle<platform::GameObject> Rank;
  /// Seconds left; set only when the component is made, never reset.
  float time = 3;
  /// Shows the seconds left.
  platform::Handle<platform::ui::TextGraphic> timerTxT;

  /// Shows `Rank` and hides the countdown's own object; called when the time is up and by the
  /// countdown panel's button.
  void NoThanks();
  /// The seconds left as the label shows them: the nearest whole number, a half away from zero,
  /// and never "-0".
  static std::string TimeText(float seconds);

  void describe(platform::FieldVisitor& v) override;

 protected:
  void on_frame() override;
};
