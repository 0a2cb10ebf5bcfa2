// Pauses the game while the app is in the background (focus lost or minimised), as phone games do.
#pragma once

#include <functional>
#include <vector>

namespace platform {

class World;

class AppPause {
 public:
  explicit AppPause(World& world) : world_(world) {}
  /// Hears every change: true when pausing, false when resuming (sound hooks in here).
  void add_listener(std::function<void(bool paused)> listener) { listeners_.push_back(std::move(listener)); }
  /// Stops game time, keeping the time scale to give back on resume. Pausing twice changes nothing.
  void pause();
  /// Gives game time back at the scale it had.
  void resume();
  bool paused() const { return paused_; }

 private:
  World& world_;
  std::vector<std::function<void(bool)>> listeners_;
  float saved_scale_ = 1;
  bool paused_ = false;
};

}  // namespace platform
