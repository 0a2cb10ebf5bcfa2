#include "flow/count_down_script.h"

#include "battle/in_game_manager.h"
#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/ui/text.h"

void CountDownScript::describe(platform::FieldVisitor& v) {
  TILEFALL_FIELD(v, CountDownText);
  TILEFALL_FIELD(v, JoyStickPanel);
}

void CountDownScript::on_first_frame() { start_routine(CoundDownCoroutine()); }

platform::Routine CountDownScript::CoundDownCoroutine() {
  if (auto* label = CountDownText.get()) label->text = "Ready";
  co_await platform::wait_seconds(1.0f);
  if (auto* label = CountDownText.get()) label->text = "Go!";
  co_await platform::wait_seconds(0.5f);
  if (auto* battle = InGameManager::instance.in(world())) battle->GameStart = true;
  if (auto* panel = JoyStickPanel.get()) panel->set_shown(true);
  object().set_shown(false);
}
