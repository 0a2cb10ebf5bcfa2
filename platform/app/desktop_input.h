// Turns desktop and phone input into the world's pointer, key and steering input.
//
// Window coordinates (origin top left, in screen points) become pixels of the drawable with y up;
// a point outside the window (a held mouse or a finger that left it) is held at its edge. A press
// whose release was lost outside the window is released before the next press.
// Each press arrives once: the primary pointer is the mouse or the first finger, other fingers
// get pointers 1 and up. The arrow keys, WASD and a controller's left stick make no pointer
// events: together they set the input's steering vector, which the game reads as it likes.
#pragma once

#include <cstdint>
#include <map>
#include <string>

#include "platform/core/input.h"
#include "platform/core/math.h"

namespace platform {

class DesktopInput {
 public:
  explicit DesktopInput(Input& input) : input_(input) {}

  /// The drawable's size in pixels and the window's in screen points (they differ on high-DPI screens).
  void set_screen(Vec2 drawable, Vec2 window);

  void mouse_down(Vec2 window_point);
  /// `button_held`: the left button is down as the motion arrives (SDL's button state).
  void mouse_move(Vec2 window_point, bool button_held = true);
  void mouse_up(Vec2 window_point);
  /// Touches come with positions in 0..1 across the window, origin top left.
  void touch_down(std::int64_t finger, Vec2 normalized);
  void touch_move(std::int64_t finger, Vec2 normalized);
  void touch_up(std::int64_t finger, Vec2 normalized);
  /// A key by its game name ("Left", "W", "Escape", ...); repeats of a held key are dropped.
  void key(const std::string& name, bool down, bool repeat = false);
  /// The controller's left stick, each axis in -1..1 with y up.
  void stick(Vec2 axis);
  /// Sets the input's steering vector from the keys and the stick held now (their sum, at most
  /// 1 long); called once before each frame.
  void update();
  /// Lets go of everything held and zeroes the steering vector (the window lost focus).
  void release_all();

  /// A stick pushed no further than this from the centre counts as let go.
  static constexpr float kStickDeadZone = 0.25f;

 private:
  Vec2 clamp_to_screen(Vec2 pixels) const;
  Vec2 to_pixels(Vec2 window_point) const;
  Vec2 touch_to_pixels(Vec2 normalized) const;
  Vec2 held_direction() const;
  void send(PointerEvent::Kind kind, Vec2 position, int pointer);

  Input& input_;
  Vec2 drawable_{540, 960}, window_{540, 960};
  bool mouse_held_ = false;
  std::map<std::int64_t, int> fingers_;  // finger id -> pointer id
  std::map<std::string, bool> keys_;
  Vec2 stick_{};
};

}  // namespace platform
