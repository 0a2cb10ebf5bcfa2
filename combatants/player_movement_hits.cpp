// The player's contacts: the player's contact rule, and the defeat by a hit.
#include "battle/game_manager.h"
#include "battle/in_game_manager.h"
#include "combatants/joy_stick.h"
#include "combatants/player_movement.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "results/ranking_check.h"
#include "services/haptic_events.h"
#include "services/sound_manager.h"

void PlayerMovement::on_contact(const platform::Contact& contact) {
  const ContactOutcome outcome = combatant.Touch(world(), object(), contact, CombatantRules::Player());
  if (outcome == ContactOutcome::Died) ShotDownDefeat();
  if (outcome == ContactOutcome::Pickup) SoundManager::PlayIn(world(), PickupClip);
}

void PlayerMovement::ShotDownDefeat() {
  const platform::Vec3 at = transform().position();
  if (DeathParticle) world().spawn(DeathParticle, {at.x, at.y + 1, at.z}, platform::Quat::identity());
  if (platform::GameObject* panel = DeathPanel.get()) panel->set_shown(true);
  if (platform::GameObject* panel = GameScenePanel.get()) panel->set_shown(false);
  if (SoundManager* sounds = SoundManager::instance.in(world())) sounds->PlayOneShotSound(1);
  if (GameManager* profile = GameManager::instance.in(world())) profile->DieCheck = true;
  if (platform::GameObject* panel = HitPanel.get()) panel->set_shown(false);
  if (GraveStone) world().spawn(GraveStone, at, platform::Quat::euler(0, 90, 0));
  PlayHaptic(world(), HapticEvent::PlayerShotDown);
  if (RankingCheck* board = RankingCheck::instance.in(world())) board->UpSort(false);
  // Every registered combatant goes at once, the player too; the registry keeps its entries, so
  // no victory can follow and no death is announced.
  if (InGameManager* battle = InGameManager::instance.in(world()))
    for (std::size_t i = 0; i < battle->Targets.size(); ++i)
      if (platform::Transform* t = battle->Targets[i].get()) world().destroy(&t->object());
  if (JoyStick* joy = CanvasJoyStick()) world().destroy(joy);
  set_enabled(false);
  if (InGameManager* battle = InGameManager::instance.in(world())) battle->PlayerDefeated(BattleEndCause::ShotDown);
  // Tools read how the battle ended from the event record too.
  world().events().record("battle", "Defeat (shot down)", "", world().time().frame());
}
