/*
 * Copies the profile's name into the label once, so a later change of PlayerName is not followed.
 */
#include "battle/player_name_script.h"

#include "battle/game_manager.h"
#include "platform/core/object.h"
#include "platform/ui/text.h"

void PlayerNameScript::on_first_frame() {
  auto* profile = GameManager::instance.get();
  if (!profile) return;
  if (auto* label = object().get<platform::ui::TextGraphic>()) label->text = profile->PlayerName;
}
