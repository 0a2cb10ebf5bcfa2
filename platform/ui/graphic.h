// The base of every widget that draws something and can catch the pointer.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"
#include "platform/ui/rect_transform.h"

namespace platform::ui {

class Painter;

/// A drawable element: a colour, and whether the pointer stops on it.
class Graphic : public Component {
 public:
  Color color = Color::white();
  /// Pointer events stop on this element (and go to the nearest handler on it or its parents).
  bool raycast_target = true;

  /// Adds this element's quads for its rectangle in screen pixels; called by the UiSystem in
  /// drawing order, `pixels_per_unit` being the screen size of one canvas unit.
  virtual void paint(Painter& painter, const Rect& screen, float pixels_per_unit) = 0;
};

}  // namespace platform::ui
