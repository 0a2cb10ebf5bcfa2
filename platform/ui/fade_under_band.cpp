#include "platform/ui/fade_under_band.h"

#include <cmath>

#include "platform/core/fields.h"
#include "platform/core/math.h"

namespace platform::ui {

void FadeUnderBand::describe(FieldVisitor& v) {
  TILEFALL_FIELD(v, band);
  TILEFALL_FIELD_IN(v, depth, 0, 100);
  TILEFALL_FIELD_IN(v, alpha, 0, 1);
}

float FadeUnderBand::opacity(float top, float height, float band_bottom) const {
  const float into = top - band_bottom;
  if (!std::isfinite(into) || into <= 0) return 1;
  const float span = depth * std::max(0.0f, height);
  // A depth of nothing is a hard edge: the panel goes as soon as it touches the band.
  if (!(span > 0)) return 0;
  return 1 - clamp01(into / span);
}

}  // namespace platform::ui
