/*
 * Keeps a clamped value and writes it into the fill's horizontal anchors at each set and each
 * frame, unless there is no fill.
 */
#include "platform/ui/slider.h"

#include <cmath>

#include "platform/core/fields.h"

namespace platform::ui {

void Slider::set_value(float v) {
  value_ = std::isnan(v) ? 0.0f : clamp01(v);
  apply();
}

void Slider::apply() {
  if (RectTransform* f = fill.get()) {
    f->anchor_min.x = 0;
    f->anchor_max.x = value_;
  }
}

void Slider::describe(FieldVisitor& v) {
  float x = value_;
  v.field("value", x);
  set_value(x);
  TILEFALL_FIELD(v, fill);
}

}  // namespace platform::ui
