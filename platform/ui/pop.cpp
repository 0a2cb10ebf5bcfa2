#include "platform/ui/pop.h"

#include <algorithm>

#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace platform::ui {

void Pop::describe(FieldVisitor& v) {
  TILEFALL_FIELD_IN(v, from_scale, 0.0f, 10.0f);
  TILEFALL_FIELD_IN(v, peak_scale, 0.0f, 10.0f);
  TILEFALL_FIELD_IN(v, duration, 0.0f, 60.0f);
  TILEFALL_FIELD_IN(v, rise_share, 0.0f, 1.0f);
  TILEFALL_FIELD(v, plays);
  v.method("play", [this](const MethodCall&) { play(); });
}

void Pop::play() {
  ++plays;
  elapsed_ = 0;
  playing_ = duration > 0;
  apply();
}

float Pop::scale() const {
  if (!playing_) return 1;
  const float t = std::clamp(elapsed_ / duration, 0.0f, 1.0f);
  const float rise = std::clamp(rise_share, 0.0f, 1.0f);
  if (rise > 0 && t < rise) {
    const float u = t / rise;
    // Eases out into the peak, so the swell reads as one quick beat.
    return from_scale + (peak_scale - from_scale) * (1 - (1 - u) * (1 - u));
  }
  const float u = rise < 1 ? (t - rise) / (1 - rise) : 1.0f;
  return peak_scale + (1 - peak_scale) * u * u * (3 - 2 * u);
}

void Pop::on_frame() {
  if (!playing_) return;
  elapsed_ += world().time().delta();
  if (elapsed_ >= duration) playing_ = false;
  apply();
}

void Pop::apply() {
  const float s = scale();
  transform().set_local_scale({s, s, 1});
}

}  // namespace platform::ui
