// Pointer, key and steering input as the world hands it to the game.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/core/math.h"

namespace platform {

/// How far in from each edge of the screen, in pixels, the interface keeps its buttons and labels:
/// a phone's notch, rounded corners and the bar of its home gesture.
struct SafeInsets {
  float left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const SafeInsets&) const = default;
};

/// A pointer event in screen pixels: x to the right, y up, origin at the bottom left.
struct PointerEvent {
  enum class Kind { Down, Drag, Up };
  Kind kind = Kind::Down;
  Vec2 position{};
  int pointer = 0;  // 0 is the primary pointer
};

struct KeyEvent {
  std::string key;  // "Left", "Right", "Up", "Down", "W", "A", "S", "D", "Escape", ... (a phone's back button is "Escape")
  bool down = true;
  bool handled = false;  // something already acted on it this frame (an ad that Escape closed)
};

/// The input of the current frame. Backends and the driver queue events; the world's input phase
/// hands them to the interface and then keeps the pointer state for the rest of the frame.
class Input {
 public:
  void queue(PointerEvent e) { pending_pointer_.push_back(e); }
  void queue(KeyEvent e) { pending_keys_.push_back(e); }
  /// Drops the events queued for the next frame (a replay plays its recorded ones instead).
  void discard_queued() {
    pending_pointer_.clear();
    pending_keys_.clear();
  }

  /// This frame's events, during and after the input phase.
  const std::vector<PointerEvent>& pointer_events() const { return pointer_events_; }
  const std::vector<KeyEvent>& key_events() const { return key_events_; }
  /// Marks this frame's key event `index` as acted on, so that later readers leave it alone (an
  /// unknown index does nothing).
  void set_key_handled(std::size_t index) {
    if (index < key_events_.size()) key_events_[index].handled = true;
  }
  /// True when this frame has a press of `key` that nothing has acted on yet, which it then marks
  /// as handled: the first reader that acts on a press takes it.
  bool take_key_press(std::string_view key);
  /// The primary pointer went down in this frame.
  bool pointer_pressed_this_frame() const { return pressed_this_frame_; }
  bool pointer_held() const { return held_; }
  Vec2 pointer_position() const { return position_; }

  /// The direction held on the keys or a controller's stick (x to the right, y up), at most 1
  /// long; zero when nothing is held. It stays as last set until it is set again.
  Vec2 steering() const { return steering_; }
  /// Sets the held direction (the desktop input before each frame, the driver); a longer vector
  /// is shortened to length 1 and one that is not finite reads as zero.
  void set_steering(Vec2 direction);

  /// Screen size in pixels; headless runs use the interface's reference size.
  Vec2 screen_size() const { return screen_; }
  void set_screen_size(Vec2 s) { screen_ = s; }
  /// The screen's safe-area insets (none by default); values that are not finite or below zero
  /// count as zero.
  SafeInsets safe_insets() const { return insets_; }
  void set_safe_insets(SafeInsets insets);
  /// The safe area's corners in screen pixels (y up): the screen less the insets, never less than
  /// a point across when insets overlap.
  Vec2 safe_min() const;
  Vec2 safe_max() const;

  /// Moves the queued events into the current frame (called by the world).
  void begin_frame();

 private:
  std::vector<PointerEvent> pending_pointer_, pointer_events_;
  std::vector<KeyEvent> pending_keys_, key_events_;
  bool pressed_this_frame_ = false;
  bool held_ = false;
  Vec2 position_{};
  Vec2 steering_{};
  Vec2 screen_{1080, 1920};
  SafeInsets insets_{};
};

}  // namespace platform
