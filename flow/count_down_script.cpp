#include "flow/count_down_script.h"

#include <algorithm>

#include "battle/in_game_manager.h"
#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/ui/text.h"

namespace {

// A minute: a countdown word held longer than that is surely a slip.
constexpr float kLongestWord = 60;

}  // namespace

void CountDownScript::describe(platform::FieldVisitor& v) {
  TILEFALL_FIELD(v, CountDownText);
  TILEFALL_FIELD(v, JoyStickPanel);
  TILEFALL_FIELD(v, ReadyText);
  TILEFALL_FIELD_IN(v, ReadySeconds, 0, kLongestWord);
  TILEFALL_FIELD(v, GoText);
  TILEFALL_FIELD_IN(v, GoSeconds, 0, kLongestWord);
}

void CountDownScript::on_first_frame() { start_routine(CoundDownCoroutine()); }

platform::Routine CountDownScript::CoundDownCoroutine() {
  if (auto* label = CountDownText.get()) label->text = ReadyText;
  // std::max takes a NaN to zero too, so that a bad value waits one frame rather than for ever.
  co_await platform::wait_seconds{std::max(0.0f, ReadySeconds)};
  if (auto* label = CountDownText.get()) label->text = GoText;
  co_await platform::wait_seconds{std::max(0.0f, GoSeconds)};
  if (auto* battle = InGameManager::instance.in(world())) battle->GameStart = true;
  if (auto* panel = JoyStickPanel.get()) panel->set_shown(true);
  object().set_shown(false);
}
