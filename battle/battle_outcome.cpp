#include "battle/battle_outcome.h"

#include "battle/game_manager.h"
#include "battle/in_game_manager.h"
#include "combatants/player_movement.h"

std::string BattleOutcome() {
  InGameManager* battle = InGameManager::instance.get();
  if (battle && !battle->OnlyOne) return "Victory";
  PlayerMovement* player = PlayerMovement::instance.get();
  if (player && !player->OnlyOneDeath) return "Defeat (fell)";
  // The fall defeat destroys the player's own object, so its component may already be gone.
  if (GameManager::instance && GameManager::instance->DieCheck) return "Defeat";
  return "";
}
