// The back button in a battle (a phone's back, Escape on the desktop): it pauses the battle with
// the app's own pause, the one the background uses, and a second press or a tap resumes it.
#pragma once

#include "platform/core/component.h"

/// Sits on the battle interface root "Canvas". A press that something else took first (an ad on
/// screen that it closed) does nothing here. Leaving the battle while paused gives the time back.
class BattleBack : public platform::Component {
  TILEFALL_COMPONENT(BattleBack)
 public:
  /// Pauses the battle as the player asked: game time and sound stop, the picture stays.
  void Pause();
  /// Lets the battle go on.
  void Resume();
  /// True while the player's pause holds.
  bool Paused() const;

  void describe(platform::FieldVisitor& v) override;

 protected:
  void on_frame() override;
  void on_destroyed() override;
};
