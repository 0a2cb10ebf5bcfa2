#include "battle/game_manager.h"

#include "battle/names_monobehaviour.h"
#include "platform/core/fields.h"
#include "platform/core/settings.h"
#include "platform/haptics/haptics.h"

void GameManager::describe(platform::FieldVisitor& v) {
  v.field("AINames", AINames);
  v.field("GameClearCheck", GameClearCheck);
  v.field("DieCheck", DieCheck);
  v.field("PlayerName", PlayerName);
  v.field("SoundCheck", SoundCheck);
  v.field("VibeCheck", VibeCheck);
  v.field("Level", Level);
  v.field("GetExp", GetExp);
}

void GameManager::on_created() {
  if (instance.claim(this)) object().keep_across_scenes();
  else world().destroy(&object());
  SaveAndLoad();
}

void GameManager::SaveAndLoad() {
  auto& store = world().settings();
  PlayerName = store.get_string("PlayerName");
  if (PlayerName.empty()) PlayerName = "Player";
  Level = store.get_int("Level");
  VibeCheck = store.get_int("VibeCheck");
  SoundCheck = store.get_int("SoundCheck");
}

void GameManager::on_first_frame() {
  const int roster = static_cast<int>(NamesMonobehaviour::names.size());
  for (auto& slot : AINames) slot = NamesMonobehaviour::names[static_cast<std::size_t>(world().random().range(0, roster))];
}

void GameManager::on_frame() {
  if (auto* haptics = world().system<platform::haptics::Haptics>()) haptics->set_enabled(VibeCheck == 0);
}
