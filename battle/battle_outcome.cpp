#include "battle/battle_outcome.h"

#include "battle/game_manager.h"
#include "battle/in_game_manager.h"
#include "platform/core/world.h"

std::string BattleOutcome(platform::World& world) {
  InGameManager* battle = InGameManager::instance.get();
  if (battle && !battle->OnlyOne) return "Victory";
  // The defeats destroy the player's own object, so they are read from the event record.
  const auto& events = world.events().events();
  for (auto it = events.rbegin(); it != events.rend(); ++it)
    if (it->kind == "battle") return it->name;
  if (GameManager::instance && GameManager::instance->DieCheck) return "Defeat";
  return "";
}
