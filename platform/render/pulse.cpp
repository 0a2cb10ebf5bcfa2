#include "platform/render/pulse.h"

#include <cmath>
#include <numbers>

#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/mesh_renderer.h"

namespace platform::render {

void Pulse::describe(FieldVisitor& v) {
  TILEFALL_FIELD(v, color);
  TILEFALL_FIELD(v, rate);
  TILEFALL_FIELD(v, amount);
}

float Pulse::strength() const {
  // Starts at 0 and peaks mid-swing: with rate 2 and age 0.25 the cosine is -1, so the wave is 1.
  const float wave = 0.5f - 0.5f * std::cos(2 * std::numbers::pi_v<float> * rate * age_);
  return clamp01(amount) * wave;
}

void Pulse::on_first_frame() {
  std::vector<MeshRenderer*> found;
  object().get_all_in_children(found, true);
  renderers_.clear();
  for (MeshRenderer* r : found) renderers_.emplace_back(Handle<MeshRenderer>(r), r->material().color("_Color"));
}

void Pulse::on_frame() {
  age_ += world().time().delta();
  // A whole number of swings would otherwise grow without end and lose the float's precision.
  if (rate > 0) age_ = std::fmod(age_, 1.0f / rate);
  // The glow is only seen: a world nobody watches keeps the swing's time and leaves the colours.
  if (!world().watched()) return;
  const float s = strength();
  for (auto& [handle, base] : renderers_)
    if (MeshRenderer* r = handle.get()) {
      Color c = lerp(base, color, s);
      c.a = base.a;
      r->material().set_color("_Color", c);
    }
}

}  // namespace platform::render
