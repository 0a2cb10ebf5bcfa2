#include "battle/battle_outcome.h"

#include "battle/in_game_manager.h"
#include "platform/core/world.h"

std::string BattleOutcome(platform::World& world) {
  InGameManager* battle = InGameManager::instance.in(world);
  if (!battle) return "";
  if (!battle->OnlyOne) return "Victory";
  // The defeats destroy the player's own object, so they are read from the event record: only
  // this battle's, after the load of its scene, since the record keeps every earlier battle's too.
  const auto& events = world.events().events();
  for (auto it = events.rbegin(); it != events.rend(); ++it) {
    if (it->kind == "scene") break;
    if (it->kind == "battle") return it->name;
  }
  // Not the profile's DieCheck: it stays set from an earlier defeat until a retry clears it.
  return "";
}
