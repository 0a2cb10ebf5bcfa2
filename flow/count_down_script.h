// The start countdown: "Ready", then "Go!", then the battle opens.
#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/routine.h"

namespace platform { class GameObject; }
namespace platform::ui { class Text; }

/// Shows "Ready" for 1 s and "Go!" for 0.5 s from its first frame, then opens the battle, shows
/// the joystick area and hides its own object.
class CountDownScript : public platform::Component {
  TILEFALL_COMPONENT(CountDownScript)
 public:
  /// Shows "Ready" and "Go!".
  platform::Handle<platform::ui::Text> CountDownText;
  /// The joystick area, hidden until the battle opens.
  platform::Handle<platform::GameObject> JoyStickPanel;

  /// The countdown itself; started before the first frame.
  platform::Routine CoundDownCoroutine();

  void describe(platform::FieldVisitor& v) override;

 protected:
  void on_first_frame() override;
};
