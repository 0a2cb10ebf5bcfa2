// Pauses the game while the app is in the background (focus lost, minimised, or a phone's home
// button), as phone games do, while the player has paused it (the back button in a battle), and
// while a full-screen ad covers it (a phone's ad network shows one over the app, which stops it).
// All stop game time and sound; only the background stops the window's frames and drawing, so a
// game the player paused still draws and hears the tap or the back press that resumes it, and an
// ad drawn by the game itself still shows and closes.
//
// The game's world carries one as a system (world.system<AppPause>()), so that the window loop,
// the game's back button and the driver pause the same way.
#pragma once

#include <functional>
#include <utility>
#include <vector>

#include "platform/core/world.h"

namespace platform {

class AppPause : public System {
 public:
  explicit AppPause(World& world) : world_(world) {}
  /// Hears every change of paused(): true when pausing, false when resuming (sound hooks in
  /// here). Returns an id for remove_listener.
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

  /// Paused for any reason.
  bool paused() const { return background_ || by_player_ || covered_; }
  bool in_background() const { return background_; }
  bool paused_by_player() const { return by_player_; }
  bool covered() const { return covered_; }

 private:
  void change(bool& reason, bool on);
  void notify(bool paused);

  World& world_;
  std::vector<std::pair<int, std::function<void(bool)>>> listeners_;
  int next_listener_ = 1;
  float saved_scale_ = 1;
  bool background_ = false;
  bool by_player_ = false;
  bool covered_ = false;
};

}  // namespace platform
