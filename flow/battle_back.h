// The back button in a battle (a phone's back, Escape on the desktop): while the battle is on it
// pauses it with the app's own pause, the one the background uses, and a second press or a tap
// resumes it (from the lost focus's pause too); once an end-of-battle screen is up it takes that screen's own way out instead, as a
// phone player expects of back there.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/ui/button.h"

/// Sits on the battle interface root "Canvas". A press that something else took first (an ad on
/// screen that it closed) does nothing here. Leaving the battle while paused gives the time back.
class BattleBack : public platform::Component {
  TILEFALL_COMPONENT(BattleBack)
 public:
  /// The end-of-battle screens' ways out, in the order they are asked (the victory's Continue, the
  /// defeat's "No thanks", the ranking board's Retry): the first one shown takes the back press.
  std::vector<platform::Handle<platform::ui::Button>> WayOutButtons;

  /// Pauses the battle as the player asked: game time and sound stop, the picture stays.
  void Pause();
  /// Lets the battle go on.
  void Resume();
  /// True while the player's pause holds.
  bool Paused() const;
  /// Presses the first way out that is shown, as a tap on it would; false while none is up.
  bool TakeWayOut();

  void describe(platform::FieldVisitor& v) override;

 protected:
  void on_frame() override;
  void on_destroyed() override;
};
