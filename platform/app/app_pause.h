// Pauses the game while the app is in the background (minimised, or a phone's home button), as
// phone games do, while its window has lost the focus on the desktop (another window over it, a
// click elsewhere), while the player has paused it (the back button in a battle), and while a
// full-screen ad covers it (a phone's ad network shows one over the app, which stops it).
// All stop game time and sound; only the background stops the window's frames and drawing, so a
// paused game still draws its sign and hears the tap or the back press that resumes it, and an ad
// drawn by the game itself still shows and closes. The lost focus and the player's pause both end
// with a tap on the game, as its sign says; the background ends when the app is in front again.
//
// The game's world carries one as a system (world.system<AppPause>()), so that the window loop,
// the game's back button and the driver pause the same way; as a system it hears the taps of the
// world's own input.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "platform/core/system.h"

namespace platform {

class AppPause : public System {
 public:
  explicit AppPause(World& world) : world_(world) {}
  /// Hears every change of paused() and of shown() (an ad going up over a paused game or coming
  /// down from it), with paused(): sound and the sign hook in here. Returns an id for
  /// remove_listener.
  int add_listener(std::function<void(bool paused)> listener);
  /// Stops the listener with this id hearing changes (a loop that ends lets go of its own).
  void remove_listener(int id);

  /// The app went to the background: game time stops, keeping the time scale to give back on
  /// resume. Pausing twice changes nothing.
  void pause();
  /// The app is in front again. A pause of the player's own stays.
  void resume();
  /// The player paused the game (the back button in a battle); stays through a trip to the
  /// background and back.
  void pause_for_player();
  void resume_for_player();
  /// A full-screen ad went up over the game, or came down again.
  void cover();
  void uncover();
  /// The window lost the focus on the desktop: game time stops while the game draws on, and it
  /// stays stopped until tap(), focus coming back or not, so that a battle never starts again
  /// under a hand that is somewhere else.
  void pause_until_tap();
  /// A tap or a click on the game: ends the lost focus's pause and the player's own.
  void tap();
  /// Ends every pause at once and gives the world its time back: called by a loop whose own
  /// pause goes with it, so that the world it leaves behind does not stay frozen.
  void release();

  /// The world's input phase: a press of the primary pointer on a paused game is a tap().
  void input(World& world) override;

  /// Paused for any reason.
  bool paused() const { return background_ || by_player_ || covered_ || until_tap_; }
  /// Paused where the player sees it, with no full-screen ad over the game: the game's sign shows.
  bool shown() const { return paused() && !covered_; }
  bool in_background() const { return background_; }
  bool paused_by_player() const { return by_player_; }
  bool covered() const { return covered_; }
  bool waiting_for_tap() const { return until_tap_; }

 private:
  void change(bool& reason, bool on);
  // Stops or gives back game time and tells the listeners, after the reasons have changed.
  void settle(bool was_paused, bool was_shown);
  void notify(bool paused);

  World& world_;
  std::vector<std::pair<int, std::function<void(bool)>>> listeners_;
  int next_listener_ = 1;
  float saved_scale_ = 1;
  bool background_ = false;
  bool by_player_ = false;
  bool covered_ = false;
  bool until_tap_ = false;
};

}  // namespace platform
