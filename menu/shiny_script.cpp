#include "menu/shiny_script.h"

#include <algorithm>

#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/core/world.h"
#include "platform/ui/shine_effect.h"

void ShinyScript::describe(platform::FieldVisitor& v) {
  TILEFALL_FIELD(v, shiny);
  TILEFALL_FIELD_IN(v, SweepSeconds, 0, 60);
}

void ShinyScript::on_shown() {
  shiny = object().get<platform::ui::ShineEffect>();
  start_routine(ShinyImpact());
}

void ShinyScript::on_hidden() {
  // A disabled script keeps its object shown; its sweep stops all the same.
  stop_all_routines();
}

namespace {
// Frame times summed in floats fall a hair short of whole seconds; without this slack a 0.9 s
// sweep at 50 frames a second would last one frame longer.
constexpr float kFrameSlack = 1e-4f;
constexpr float kShortestSweep = 1e-3f;
}  // namespace

platform::Routine ShinyScript::ShinyImpact() {
  float t = 0;
  for (;;) {
    t += world().time().delta();
    // std::max keeps a zero or NaN sweep from dividing by zero: it then sweeps in one frame.
    const float fraction = t / std::max(kShortestSweep, SweepSeconds);
    if (auto* shine = shiny.get()) shine->set_effect_factor(platform::lerp(1.0f, 0.0f, fraction));
    co_await platform::next_frame();
    if (fraction >= 1 - kFrameSlack) break;
  }
  start_routine(ShinyImpact());
}
