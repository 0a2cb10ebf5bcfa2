#include "results/enemy_counting.h"

#include <algorithm>
#include <string>

#include "battle/game_manager.h"
#include "battle/in_game_manager.h"
#include "platform/core/fields.h"
#include "platform/core/world.h"
#include "services/haptic_events.h"

void EnemyCounting::describe(platform::FieldVisitor& v) {
  TILEFALL_FIELD(v, Enemys);
  TILEFALL_FIELD(v, thisText);
  TILEFALL_FIELD(v, WinPanel);
  TILEFALL_FIELD(v, GameScenePanel);
  TILEFALL_FIELD(v, HitPanel);
}

void EnemyCounting::on_first_frame() {
  Enemys.clear();
  for (platform::GameObject* combatant : world().find_all_with_tag("Player")) Enemys.emplace_back(combatant);
}

void EnemyCounting::on_frame() {
  ShowCount();
  RemoveDestroyed();
  if (VictoryShows()) ShowVictory();
}

bool EnemyCounting::VictoryShows() const {
  // The battle state's decision, not a count of its own. The panel follows it by a frame, as
  // this list follows the last bot's destruction: its object goes at the end of the frame in
  // which its death decided the victory.
  const InGameManager* battle = InGameManager::instance.in(world());
  if (!battle || !battle->Ending()) return false;
  const BattleEnding& ending = *battle->Ending();
  return ending.victory() && world().time().frame() > ending.frame;
}

void EnemyCounting::ShowCount() {
  if (!thisText) return;
  // Once every combatant is gone at a defeat the list is empty; a count of opponents is never negative.
  const std::size_t opponents = Enemys.empty() ? 0 : Enemys.size() - 1;
  thisText->text = std::to_string(opponents);
}

void EnemyCounting::RemoveDestroyed() {
  // A destroyed combatant stays readable until the end of its frame, so its handle lets go one
  // frame later; `destroying()` is deliberately not read.
  std::erase_if(Enemys, [](const platform::Handle<platform::GameObject>& h) { return !h; });
}

void EnemyCounting::ShowVictory() {
  if (WinPanel) WinPanel->set_shown(true);
  if (GameScenePanel) GameScenePanel->set_shown(false);
  if (HitPanel) HitPanel->set_shown(false);
  PlayHaptic(world(), HapticEvent::VictoryShown);
  if (GameManager* profile = GameManager::instance.in(world())) profile->GameClearCheck = true;
}
