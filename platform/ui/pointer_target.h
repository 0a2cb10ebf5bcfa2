// What the UiSystem calls on an element that handles the pointer.
#pragma once

#include "platform/core/math.h"

namespace platform::ui {

/// An element that takes pointer events: the one under the pointer at the down gets the drags and
/// the up of that pointer. Positions are screen pixels, y up.
class PointerTarget {
 public:
  virtual ~PointerTarget() = default;
  virtual void pointer_down(Vec2 position) = 0;
  virtual void pointer_drag(Vec2 position) = 0;
  /// `over` is true when the up happens over this same element.
  virtual void pointer_up(Vec2 position, bool over) = 0;
};

}  // namespace platform::ui
