#include "platform/ui/keep_apart.h"

#include <algorithm>
#include <cmath>

#include "platform/core/fields.h"

namespace platform::ui {

void KeepApart::describe(FieldVisitor& v) {
  TILEFALL_FIELD(v, rank);
  TILEFALL_FIELD(v, footprint);
  TILEFALL_FIELD(v, clear_of);
  TILEFALL_FIELD_IN(v, clear_radius, 0.0f, 1000.0f);
  TILEFALL_FIELD_IN(v, max_lift, 0.0f, 100.0f);
  TILEFALL_FIELD_IN(v, max_side, 0.0f, 100.0f);
  TILEFALL_FIELD_IN(v, gap, 0.0f, 10.0f);
  TILEFALL_FIELD_IN(v, covered_alpha, 0.0f, 1.0f);
  TILEFALL_FIELD_IN(v, ease_rate, 0.0f, 1000.0f);
  TILEFALL_FIELD(v, shift);
  TILEFALL_FIELD(v, target_shift);
  TILEFALL_FIELD(v, alpha);
}

void KeepApart::ease(float dt) {
  if (!placed_) return;
  const float k = std::clamp(dt * ease_rate, 0.0f, 1.0f);
  shift = {shift.x + (target_shift.x - shift.x) * k, shift.y + (target_shift.y - shift.y) * k};
  // Within a quarter of a pixel it is there: no endless creep by fractions of a pixel.
  if (std::abs(target_shift.x - shift.x) < 0.25f && std::abs(target_shift.y - shift.y) < 0.25f) shift = target_shift;
}

void KeepApart::place(Vec2 target) {
  target_shift = target;
  if (!placed_) shift = target;
  placed_ = true;
}

}  // namespace platform::ui
