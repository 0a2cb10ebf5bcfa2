// The back button on the menu (a phone's back, Escape on the desktop): it closes an open panel,
// and otherwise asks before quitting.
#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace platform { class GameObject; }

/// Sits on the menu's interface root with the menu controller. A press that something else took
/// first (an ad on screen that it closed) does nothing here. On a press, the first of these that
/// applies: the question is open, so it closes (as Stay); the settings or the skin panel is open,
/// so it closes as its close button would; otherwise the question opens.
class MenuBack : public platform::Component {
  TILEFALL_COMPONENT(MenuBack)
 public:
  /// The question "Quit Tilefall?" with its Quit and Stay buttons; hidden until asked.
  platform::Handle<platform::GameObject> QuitPanel;

  /// Shows the question.
  void AskQuit();
  /// The Quit button: the app ends after this frame.
  void Quit();
  /// The Stay button: the question goes and the menu stays.
  void Stay();

  void describe(platform::FieldVisitor& v) override;

 protected:
  void on_frame() override;
};
