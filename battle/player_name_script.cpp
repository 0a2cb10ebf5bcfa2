#include "battle/player_name_script.h"

#include "battle/game_manager.h"
#include "platform/core/object.h"
#include "platform/ui/text.h"

void PlayerNameScript::on_first_frame() {
  auto* profile = GameManager::instance.in(world());
  if (!profile) return;
  // A player's name is shown as typed, never read as markup.
  if (auto* label = object().get<platform::ui::TextGraphic>()) label->set_literal_text(profile->PlayerName);
}
