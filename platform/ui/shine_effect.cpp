#include "platform/ui/shine_effect.h"

#include <cmath>

#include "platform/core/fields.h"
#include "platform/ui/painter.h"

namespace platform::ui {

void ShineEffect::set_effect_factor(float f) { factor_ = std::isnan(f) ? 0.0f : clamp01(f); }

void ShineEffect::paint(Painter& painter, const Rect& screen, float) {
  const float w = screen.size().x;
  const float band = w * clamp01(width);
  // The band's centre runs from half a band left of the element to half a band right of it.
  const float cx = screen.min.x - band * 0.5f + (w + band) * factor_;
  Rect r{{std::max(screen.min.x, cx - band * 0.5f), screen.min.y}, {std::min(screen.max.x, cx + band * 0.5f), screen.max.y}};
  painter.quad(r, color);
}

void ShineEffect::describe(FieldVisitor& v) {
  float f = factor_;
  v.field("effect_factor", f);
  set_effect_factor(f);
  TILEFALL_FIELD(v, width);
  TILEFALL_FIELD(v, color);
}

}  // namespace platform::ui
