// Pauses the game while the app is in the background (focus lost or minimised), as phone games do.
#pragma once

#include <functional>
#include <utility>
#include <vector>

namespace platform {

class World;

class AppPause {
 public:
  explicit AppPause(World& world) : world_(world) {}
  /// Hears every change: true when pausing, false when resuming (sound hooks in here). Returns an
  /// id for remove_listener.
  int add_listener(std::function<void(bool paused)> listener);
  /// Stops the listener with this id hearing changes (a loop that ends lets go of its own).
  void remove_listener(int id);
  /// Stops game time, keeping the time scale to give back on resume. Pausing twice changes nothing.
  void pause();
  /// Gives game time back at the scale it had.
  void resume();
  bool paused() const { return paused_; }

 private:
  void notify(bool paused);

  World& world_;
  std::vector<std::pair<int, std::function<void(bool)>>> listeners_;
  int next_listener_ = 1;
  float saved_scale_ = 1;
  bool paused_ = false;
};

}  // namespace platform
