// The start countdown: "Ready", then "Go!", then the battle opens.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/routine.h"

namespace platform { class GameObject; }
namespace platform::ui { class Text; }

/// Shows `ReadyText` for `ReadySeconds` and `GoText` for `GoSeconds` from its first frame ("Ready"
/// for 1 s and "Go!" for 0.5 s unless the scene says otherwise), then opens the battle, shows the
/// joystick area and hides its own object.
class CountDownScript : public platform::Component {
  TILEFALL_COMPONENT(CountDownScript)
 public:
  /// Shows "Ready" and "Go!".
  platform::Handle<platform::ui::Text> CountDownText;
  /// The joystick area, hidden until the battle opens.
  platform::Handle<platform::GameObject> JoyStickPanel;
  /// The first word of the countdown; the scene sets it.
  std::string ReadyText = "Ready";
  /// How long the first word shows, in seconds; the scene sets it.
  float ReadySeconds = 1.0f;
  /// The word that opens the battle; the scene sets it.
  std::string GoText = "Go!";
  /// How long it shows before the battle opens, in seconds; the scene sets it.
  float GoSeconds = 0.5f;
  /// The beep played with the first word, through the sound manager; none plays nothing.
  std::string ReadyClip;
  /// The beep played with the word that opens the battle; none plays nothing.
  std::string GoClip;

  /// The countdown itself; started before the first frame.
  platform::Routine CoundDownCoroutine();

  void describe(platform::FieldVisitor& v) override;

 protected:
  void on_first_frame() override;
};
