#include "platform/core/input.h"

namespace platform {

void Input::begin_frame() {
  pointer_events_.swap(pending_pointer_);
  pending_pointer_.clear();
  key_events_.swap(pending_keys_);
  pending_keys_.clear();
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
