/*
 * Turns a screen size into the number of pixels that one canvas unit covers, and lists the
 * canvas's settings as fields.
 */
#include "platform/ui/canvas.h"

#include <algorithm>

#include <cmath>

#include "platform/core/fields.h"

namespace platform::ui {

float Canvas::scale_factor(Vec2 screen) const {
  if (reference_resolution.x <= 0 || reference_resolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
  if (fit_reference) return std::min(screen.x / reference_resolution.x, screen.y / reference_resolution.y);
  const float m = clamp01(match_width_or_height);
  const float lw = std::log2(screen.x / reference_resolution.x);
  const float lh = std::log2(screen.y / reference_resolution.y);
  // At twice the reference width, the reference height and a match of 0.5, lw is 1 and lh is 0, so
  // the scale is 2^0.5, about 1.41.
  return std::exp2(lw + (lh - lw) * m);
}

void Canvas::describe(FieldVisitor& v) {
  TILEFALL_FIELD(v, world_space);
  TILEFALL_FIELD(v, reference_resolution);
  TILEFALL_FIELD(v, match_width_or_height);
  TILEFALL_FIELD(v, fit_reference);
  TILEFALL_FIELD(v, sort_order);
}

}  // namespace platform::ui
