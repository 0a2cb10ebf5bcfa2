#include "results/go_back_script.h"

#include <algorithm>
#include <cmath>

#include "platform/core/fields.h"
#include "platform/core/world.h"
#include "platform/ui/text.h"

void GoBackScript::describe(platform::FieldVisitor& v) {
  TILEFALL_FIELD(v, Rank);
  TILEFALL_FIELD(v, time);
  TILEFALL_FIELD(v, timerTxT);
  v.method("NoThanks", [this](const platform::MethodCall&) { NoThanks(); });
}

std::string GoBackScript::TimeText(float seconds) {
  // A time set from outside may be anything; only a number in range is converted.
  if (std::isnan(seconds)) return "0";
  const double bounded = std::clamp(static_cast<double>(seconds), -1e9, 1e9);
  // std::round takes a half away from zero, as the label's "{0:0}" does; the whole number drops
  // the sign of the -0 that the last moments before the time is up round to.
  return std::to_string(static_cast<long long>(std::round(bounded)));
}

void GoBackScript::on_frame() {
  time = time - world().time().delta();
  if (auto* label = timerTxT.get()) label->text = TimeText(time);
  if (time <= 0) NoThanks();
}

void GoBackScript::NoThanks() {
  if (Rank) Rank->set_shown(true);
  object().set_shown(false);
}
