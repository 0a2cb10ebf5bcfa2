#include "battle/battle_outcome.h"

#include "battle/in_game_manager.h"
#include "platform/core/world.h"

std::string_view EndingText(BattleEndCause cause) {
  switch (cause) {
    case BattleEndCause::Victory: return "Victory";
    case BattleEndCause::Fell: return "Defeat (fell)";
    case BattleEndCause::ShotDown: return "Defeat (shot down)";
  }
  return "";
}

std::optional<BattleEndCause> EndingNamed(std::string_view text) {
  for (BattleEndCause c : {BattleEndCause::Victory, BattleEndCause::Fell, BattleEndCause::ShotDown})
    if (EndingText(c) == text) return c;
  return std::nullopt;
}

std::string BattleOutcome(platform::World& world) {
  const InGameManager* battle = InGameManager::instance.in(world);
  if (!battle || !battle->Ending()) return "";
  return std::string(EndingText(battle->Ending()->cause));
}
