#include "battle/game_manager.h"

#include "battle/names_monobehaviour.h"
#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/settings.h"
#include "platform/core/world.h"
#include "platform/haptics/haptics.h"
#include "platform/ui/utf8_edit.h"

void GameManager::describe(platform::FieldVisitor& v) {
  TILEFALL_FIELD(v, AINames);
  TILEFALL_FIELD(v, GameClearCheck);
  TILEFALL_FIELD(v, DieCheck);
  TILEFALL_FIELD_IN(v, PlayerName, 0, kMaxNameLength);
  TILEFALL_FIELD(v, SoundCheck);
  TILEFALL_FIELD(v, VibeCheck);
  TILEFALL_FIELD_IN(v, Level, 0, kMaxLevel);
  TILEFALL_FIELD(v, GetExp);
}

void GameManager::on_created() {
  if (instance.claim(this)) object().keep_across_scenes();
  else world().destroy(&object());
  // A copy that loses the claim loads too, but into its own fields, so the live profile keeps its
  // values.
  SaveAndLoad();
}

void GameManager::SaveAndLoad() {
  auto& store = world().settings();
  PlayerName = store.get_string("PlayerName");
  if (platform::ui::char_count(PlayerName) > static_cast<std::size_t>(kMaxNameLength)) {
    // An edited file: the name is cut to what the menu could have stored.
    PlayerName = platform::ui::cut_chars(PlayerName, kMaxNameLength);
    platform::log_warning("settings: the stored PlayerName is longer than {} characters; it is cut to \"{}\"",
                          kMaxNameLength, PlayerName);
  }
  if (PlayerName.empty()) PlayerName = "Player";
  Level = store.get_int("Level");
  if (Level < 0 || Level > kMaxLevel) {
    platform::log_warning("settings: the stored Level {} is not from 0 to {}; it reads as 0", Level, kMaxLevel);
    Level = 0;
  }
  VibeCheck = store.get_int("VibeCheck");
  SoundCheck = store.get_int("SoundCheck");
}

void GameManager::on_first_frame() {
  const int roster = static_cast<int>(NamesMonobehaviour::names.size());
  // Each slot draws on its own, so two bots can share a nickname.
  for (auto& slot : AINames) slot = NamesMonobehaviour::names[static_cast<std::size_t>(world().random().range(0, roster))];
}

void GameManager::on_frame() {
  if (auto* haptics = world().system<platform::haptics::Haptics>()) haptics->set_enabled(VibeCheck == 0);
}
