/*
 * Gives the game one steady view of its input per frame. Events wait in pending queues until
 * begin_frame swaps them in and folds the primary pointer's events into position, press and hold.
 * Steering and insets bypass the queues and apply at once, cleaned of non-finite values as they
 * are stored.
 */
#include "platform/core/input.h"

#include <algorithm>
#include <cmath>

namespace platform {

void Input::set_steering(Vec2 d) {
  if (!std::isfinite(d.x) || !std::isfinite(d.y)) d = {};
  // In double, so that a huge but finite vector keeps its direction.
  const double len = std::hypot(static_cast<double>(d.x), static_cast<double>(d.y));
  steering_ = len > 1 ? Vec2{static_cast<float>(d.x / len), static_cast<float>(d.y / len)} : d;
}

void Input::set_safe_insets(SafeInsets in) {
  auto fix = [](float v) { return std::isfinite(v) && v > 0 ? v : 0.0f; };
  insets_ = {fix(in.left), fix(in.top), fix(in.right), fix(in.bottom)};
}

// On a screen 1080 wide with insets of 700 left and 600 right, hi.x is 480, so the left edge gives
// way to 479 and safe_max answers 480.
Vec2 Input::safe_min() const {
  const Vec2 hi{screen_.x - insets_.right, screen_.y - insets_.top};
  return {std::min(insets_.left, std::max(0.0f, hi.x - 1)), std::min(insets_.bottom, std::max(0.0f, hi.y - 1))};
}

Vec2 Input::safe_max() const {
  const Vec2 lo = safe_min();
  return {std::max(lo.x + 1, screen_.x - insets_.right), std::max(lo.y + 1, screen_.y - insets_.top)};
}

bool Input::take_key_press(std::string_view key) {
  for (KeyEvent& k : key_events_)
    if (k.down && !k.handled && k.key == key) {
      k.handled = true;
      return true;
    }
  return false;
}

void Input::begin_frame() {
  pointer_events_.swap(pending_pointer_);
  pending_pointer_.clear();
  key_events_.swap(pending_keys_);
  pending_keys_.clear();
  // The press flag lasts one frame while held_ carries over, so a tap whose Down and Up share a
  // frame reads as pressed but not held.
  pressed_this_frame_ = false;
  for (const auto& e : pointer_events_) {
    if (e.pointer != 0) continue;
    position_ = e.position;
    if (e.kind == PointerEvent::Kind::Down) {
      pressed_this_frame_ = true;
      held_ = true;
    } else if (e.kind == PointerEvent::Kind::Up) {
      held_ = false;
    }
  }
}

}  // namespace platform
