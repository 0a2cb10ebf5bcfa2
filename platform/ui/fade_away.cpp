#include "platform/ui/fade_away.h"

#include <algorithm>

#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/ui/image_widget.h"

namespace platform::ui {

void FadeAway::describe(FieldVisitor& v) {
  TILEFALL_FIELD(v, image);
  TILEFALL_FIELD(v, peak_alpha);
  TILEFALL_FIELD(v, duration);
}

void FadeAway::on_shown() {
  elapsed_ = 0;
  written_alpha_ = -1;
}

void FadeAway::on_frame() {
  ImageWidget* img = image.get();
  if (!img) return;
  // Someone gave the image a new colour of its own (a fresh hit): start over.
  if (written_alpha_ >= 0 && img->color.a > written_alpha_ + 1e-4f) elapsed_ = 0;
  elapsed_ += world().time().delta();
  const float left = duration > 0 ? std::clamp(1 - elapsed_ / duration, 0.0f, 1.0f) : 0.0f;
  img->color.a = peak_alpha * left;
  written_alpha_ = img->color.a;
  if (left <= 0) object().set_shown(false);
}

}  // namespace platform::ui
