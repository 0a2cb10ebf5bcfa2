#include "platform/app/desktop_input.h"

#include <algorithm>

namespace platform {

void DesktopInput::set_screen(Vec2 drawable, Vec2 window) {
  if (drawable.x > 0 && drawable.y > 0) drawable_ = drawable;
  if (window.x > 0 && window.y > 0) window_ = window;
  input_.set_screen_size(drawable_);
}

// A pointer dragged out of the window (the mouse held down past its edge, a finger sliding off the
// glass) is held at the edge nearest to it: the game only sees points on its screen.
Vec2 DesktopInput::clamp_to_screen(Vec2 p) const {
  return {std::clamp(p.x, 0.0f, drawable_.x), std::clamp(p.y, 0.0f, drawable_.y)};
}

Vec2 DesktopInput::to_pixels(Vec2 p) const {
  const float sx = drawable_.x / window_.x, sy = drawable_.y / window_.y;
  return clamp_to_screen({p.x * sx, (window_.y - p.y) * sy});
}

Vec2 DesktopInput::touch_to_pixels(Vec2 n) const {
  return clamp_to_screen({n.x * drawable_.x, (1 - n.y) * drawable_.y});
}

void DesktopInput::send(PointerEvent::Kind kind, Vec2 position, int pointer) {
  input_.queue(PointerEvent{kind, position, pointer});
}

static bool primary_taken_by_touch(const std::map<std::int64_t, int>& fingers) {
  return std::any_of(fingers.begin(), fingers.end(), [](const auto& f) { return f.second == 0; });
}

void DesktopInput::mouse_down(Vec2 p) {
  // A press while the last one is still held means its release was lost outside the window: let
  // go of it first, so that the new press is a press.
  if (mouse_held_) mouse_up(p);
  if (primary_taken_by_touch(fingers_)) return;
  mouse_held_ = true;
  send(PointerEvent::Kind::Down, to_pixels(p), 0);
}

void DesktopInput::mouse_move(Vec2 p, bool button_held) {
  if (!mouse_held_) return;
  // Back over the window with the button up: it was released outside, where nothing heard it.
  if (!button_held) mouse_up(p);
  else send(PointerEvent::Kind::Drag, to_pixels(p), 0);
}

void DesktopInput::mouse_up(Vec2 p) {
  if (!mouse_held_) return;
  mouse_held_ = false;
  send(PointerEvent::Kind::Up, to_pixels(p), 0);
}

void DesktopInput::touch_down(std::int64_t finger, Vec2 n) {
  // The same finger down again: its lift was lost, so it is lifted first.
  if (fingers_.count(finger)) touch_up(finger, n);
  int id = 0;
  if (mouse_held_ || primary_taken_by_touch(fingers_)) {
    // The primary pointer is busy: this finger is an extra one.
    id = 1;
    while (std::any_of(fingers_.begin(), fingers_.end(), [&](const auto& f) { return f.second == id; })) ++id;
  }
  fingers_[finger] = id;
  send(PointerEvent::Kind::Down, touch_to_pixels(n), id);
}

void DesktopInput::touch_move(std::int64_t finger, Vec2 n) {
  auto it = fingers_.find(finger);
  if (it != fingers_.end()) send(PointerEvent::Kind::Drag, touch_to_pixels(n), it->second);
}

void DesktopInput::touch_up(std::int64_t finger, Vec2 n) {
  auto it = fingers_.find(finger);
  if (it == fingers_.end()) return;
  send(PointerEvent::Kind::Up, touch_to_pixels(n), it->second);
  fingers_.erase(it);
}

void DesktopInput::key(const std::string& name, bool down, bool repeat) {
  if (repeat || name.empty()) return;
  if (keys_[name] == down) return;
  keys_[name] = down;
  input_.queue(KeyEvent{name, down});
}

void DesktopInput::stick(Vec2 axis) { stick_ = axis; }

Vec2 DesktopInput::held_direction() const {
  auto held = [&](const char* a, const char* b) {
    auto ia = keys_.find(a), ib = keys_.find(b);
    return (ia != keys_.end() && ia->second) || (ib != keys_.end() && ib->second);
  };
  Vec2 d{0, 0};
  if (held("Left", "A")) d.x -= 1;
  if (held("Right", "D")) d.x += 1;
  if (held("Up", "W")) d.y += 1;
  if (held("Down", "S")) d.y -= 1;
  if (stick_.length() > kStickDeadZone) d = d + stick_;
  return d;
}

void DesktopInput::update() { input_.set_steering(held_direction()); }

void DesktopInput::release_all() {
  if (mouse_held_) {
    mouse_held_ = false;
    send(PointerEvent::Kind::Up, input_.pointer_position(), 0);
  }
  for (const auto& [finger, id] : fingers_) send(PointerEvent::Kind::Up, input_.pointer_position(), id);
  fingers_.clear();
  for (auto& [name, down] : keys_)
    if (down) {
      down = false;
      input_.queue(KeyEvent{name, false});
    }
  stick_ = {};
  input_.set_steering({});
}

}  // namespace platform
