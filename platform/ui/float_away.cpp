#include "platform/ui/float_away.h"

#include <algorithm>

#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"

namespace platform::ui {

void FloatAway::describe(FieldVisitor& v) {
  TILEFALL_FIELD_IN(v, rise, -10000.0f, 10000.0f);
  TILEFALL_FIELD_IN(v, duration, 0.0f, 60.0f);
  TILEFALL_FIELD_IN(v, fade_share, 0.0f, 1.0f);
  TILEFALL_FIELD(v, plays);
}

void FloatAway::remember_place() {
  if (placed_) return;
  if (const auto* rect = object().get<RectTransform>()) start_y_ = rect->anchored_position.y;
  if (const auto* label = object().get<TextGraphic>()) outline_alpha_ = label->outline.a;
  placed_ = true;
}

void FloatAway::on_first_frame() {
  remember_place();
  if (!playing_) object().set_shown(false);
}

void FloatAway::play(const std::string& text, Color color) {
  remember_place();
  ++plays;
  elapsed_ = 0;
  playing_ = duration > 0;
  color_ = color;
  if (auto* label = object().get<TextGraphic>()) label->text = text;
  object().set_shown(playing_);
  apply();
}

float FloatAway::opacity() const {
  if (!playing_) return 0;
  const float fade = std::clamp(fade_share, 0.0f, 1.0f) * duration;
  const float left = duration - elapsed_;
  return fade > 0 ? std::clamp(left / fade, 0.0f, 1.0f) : 1.0f;
}

void FloatAway::on_frame() {
  if (!playing_) return;
  elapsed_ += world().time().delta();
  if (elapsed_ >= duration) {
    playing_ = false;
    object().set_shown(false);
  }
  apply();
}

void FloatAway::apply() {
  const float t = playing_ && duration > 0 ? std::clamp(elapsed_ / duration, 0.0f, 1.0f) : 0.0f;
  // Quick at first and slowing, as a word thrown up that loses its push.
  const float risen = rise * (1 - (1 - t) * (1 - t));
  if (auto* rect = object().get<RectTransform>()) rect->anchored_position.y = start_y_ + (playing_ ? risen : 0);
  if (auto* label = object().get<TextGraphic>()) {
    const float a = opacity();
    label->color = {color_.r, color_.g, color_.b, color_.a * a};
    label->outline.a = outline_alpha_ * a;
  }
}

}  // namespace platform::ui
