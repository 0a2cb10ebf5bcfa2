#include "platform/ui/canvas.h"

#include <cmath>

#include "platform/core/fields.h"

namespace platform::ui {

float Canvas::scale_factor(Vec2 screen) const {
  if (reference_resolution.x <= 0 || reference_resolution.y <= 0 || screen.x <= 0 || screen.y <= 0) return 1.0f;
  const float m = clamp01(match_width_or_height);
  const float lw = std::log2(screen.x / reference_resolution.x);
  const float lh = std::log2(screen.y / reference_resolution.y);
  return std::exp2(lw + (lh - lw) * m);
}

void Canvas::describe(FieldVisitor& v) {
  v.field("world_space", world_space);
  v.field("reference_resolution", reference_resolution);
  v.field("match_width_or_height", match_width_or_height);
  v.field("sort_order", sort_order);
}

}  // namespace platform::ui
