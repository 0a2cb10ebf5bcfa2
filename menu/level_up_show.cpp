#include "menu/level_up_show.h"

#include <algorithm>
#include <cmath>

#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/ui/image_widget.h"
#include "platform/ui/rect_transform.h"
#include "services/sound_manager.h"

namespace {

constexpr float kPi = 3.14159265f;
// A minute: any part of the show lasting longer is surely a slip.
constexpr float kLongest = 60;

float Fraction(float t, float start, float seconds) { return seconds > 0 ? platform::clamp01((t - start) / seconds) : (t >= start ? 1.0f : 0.0f); }
float EaseOut(float u) { return 1 - (1 - u) * (1 - u); }
// Overshoots a little past 1 and settles: a number landing in its box.
float BackOut(float u) {
  constexpr float c = 1.7f;
  const float v = u - 1;
  return 1 + (c + 1) * v * v * v + c * v * v;
}

void SetScale(const platform::Handle<platform::Transform>& t, float s) {
  if (platform::Transform* x = t.get()) x->set_local_scale({s, s, 1});
}

}  // namespace

void LevelUpShow::describe(platform::FieldVisitor& v) {
  TILEFALL_FIELD(v, badge);
  TILEFALL_FIELD(v, number);
  TILEFALL_FIELD(v, ring);
  TILEFALL_FIELD(v, sparks);
  TILEFALL_FIELD(v, sweep);
  TILEFALL_FIELD(v, clip);
  TILEFALL_FIELD_IN(v, PopSeconds, 0, kLongest);
  TILEFALL_FIELD_IN(v, PopScale, 0, 10);
  TILEFALL_FIELD_IN(v, BurstSeconds, 0, kLongest);
  TILEFALL_FIELD_IN(v, RingScale, 0, 10);
  TILEFALL_FIELD_IN(v, SparkDistance, 0, 5000);
  TILEFALL_FIELD_IN(v, NumberDelay, 0, kLongest);
  TILEFALL_FIELD_IN(v, NumberSeconds, 0, kLongest);
  TILEFALL_FIELD_IN(v, FillDelay, 0, kLongest);
  TILEFALL_FIELD_IN(v, FillSeconds, 0, kLongest);
  TILEFALL_FIELD_IN(v, FadeSeconds, 0, kLongest);
  TILEFALL_FIELD(v, ShowTime);
  TILEFALL_FIELD(v, BadgeScale);
  TILEFALL_FIELD(v, NumberScale);
  TILEFALL_FIELD(v, RingSize);
  TILEFALL_FIELD(v, BurstAlpha);
  TILEFALL_FIELD(v, BarFill);
  TILEFALL_FIELD(v, FillAlpha);
  TILEFALL_FIELD(v, Shown);
  v.method("LevelUp", [this](const platform::MethodCall&) { LevelUp(); });
}

void LevelUpShow::on_first_frame() {
  // Where each spark rests, so that every show flies them out from the badge again.
  sparkHome_.clear();
  for (const auto& spark : sparks) {
    const auto* rect = spark ? spark->object().get<platform::ui::RectTransform>() : nullptr;
    sparkHome_.push_back(rect ? rect->anchored_position : platform::Vec2{});
  }
  Rest();
}

void LevelUpShow::on_hidden() {
  // Routines stop with the object; the parts go back to rest so a later visit starts clean.
  running_ = 0;
  Rest();
}

void LevelUpShow::LevelUp() {
  if (!object().shown_in_hierarchy()) return;
  if (running_) stop_routine(running_);
  ++Shown;
  SoundManager::PlayIn(world(), clip);
  running_ = start_routine(Play());
}

float LevelUpShow::Length() const {
  return std::max({PopSeconds, BurstSeconds, NumberDelay + NumberSeconds, FillDelay + FillSeconds + FadeSeconds});
}

platform::Routine LevelUpShow::Play() {
  float t = 0;
  Pose(t);
  while (t < Length()) {
    co_await platform::next_frame();
    t += world().time().delta();
    Pose(std::min(t, Length()));
  }
  running_ = 0;
  Rest();
}

void LevelUpShow::Pose(float t) {
  ShowTime = t;
  // The badge swells and comes back along half a sine: quick out, eased back.
  const float pop = Fraction(t, 0, PopSeconds);
  BadgeScale = 1 + (PopScale - 1) * std::sin(kPi * pop);
  SetScale(badge, BadgeScale);

  const float burst = Fraction(t, 0, BurstSeconds);
  RingSize = 1 + (RingScale - 1) * EaseOut(burst);
  BurstAlpha = burst < 1 ? 1 - burst : 0;
  if (platform::ui::ImageWidget* r = ring.get()) {
    r->object().set_shown(BurstAlpha > 0);
    r->transform().set_local_scale({RingSize, RingSize, 1});
    r->color.a = BurstAlpha;
  }
  for (std::size_t i = 0; i < sparks.size(); ++i) {
    platform::ui::ImageWidget* s = sparks[i].get();
    if (!s) continue;
    const float angle = 2 * kPi * static_cast<float>(i) / static_cast<float>(sparks.size());
    const float reach = SparkDistance * EaseOut(burst);
    const platform::Vec2 home = i < sparkHome_.size() ? sparkHome_[i] : platform::Vec2{};
    s->object().set_shown(BurstAlpha > 0);
    if (auto* rect = s->object().get<platform::ui::RectTransform>())
      rect->anchored_position = {home.x + reach * std::cos(angle), home.y + reach * std::sin(angle)};
    s->color.a = BurstAlpha;
  }

  NumberScale = t < NumberDelay ? 0 : BackOut(Fraction(t, NumberDelay, NumberSeconds));
  SetScale(number, NumberScale);

  BarFill = EaseOut(Fraction(t, FillDelay, FillSeconds));
  const float fade = Fraction(t, FillDelay + FillSeconds, FadeSeconds);
  FillAlpha = t < FillDelay ? 0 : 1 - fade;
  if (platform::ui::RectTransform* glow = sweep.get()) {
    glow->anchor_min.x = 0;
    glow->anchor_max.x = BarFill;
    glow->object().set_shown(FillAlpha > 0 && BarFill > 0);
    if (auto* image = glow->object().get<platform::ui::ImageWidget>()) image->color.a = FillAlpha;
  }
}

void LevelUpShow::Rest() {
  ShowTime = -1;
  BadgeScale = NumberScale = RingSize = 1;
  BurstAlpha = BarFill = FillAlpha = 0;
  SetScale(badge, 1);
  SetScale(number, 1);
  if (platform::ui::ImageWidget* r = ring.get()) r->object().set_shown(false);
  for (std::size_t i = 0; i < sparks.size(); ++i) {
    platform::ui::ImageWidget* s = sparks[i].get();
    if (!s) continue;
    s->object().set_shown(false);
    if (auto* rect = s->object().get<platform::ui::RectTransform>(); rect && i < sparkHome_.size())
      rect->anchored_position = sparkHome_[i];
  }
  if (platform::ui::RectTransform* glow = sweep.get()) glow->object().set_shown(false);
}
