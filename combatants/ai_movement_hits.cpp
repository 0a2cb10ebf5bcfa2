// A bot's contacts: the bots' contact rule, and its death.
#include <algorithm>

#include "battle/in_game_manager.h"
#include "combatants/ai_movement.h"
#include "combatants/hit_effects.h"
#include "combatants/volley.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "results/kill_the_enemy.h"
#include "services/sound_manager.h"

void AIMovement::on_contact(const platform::Contact& contact) {
  if (combatant.Touch(world(), object(), contact, CombatantRules::Bot()) == ContactOutcome::Died) Die(*contact.other);
}

void AIMovement::Die(const platform::GameObject& bullet) {
  const platform::Vec3 at = transform().position();
  if (DeathParticle) world().spawn(DeathParticle, {at.x, at.y + 1, at.z}, platform::Quat::identity());
  const platform::Color own = CombatantColor(object());
  KilltheEnemy* feed = KilltheEnemy::instance.in(world());
  if (FiredByPlayer(bullet)) {
    if (SoundManager* sounds = SoundManager::instance.in(world())) sounds->PlayOneShotSound(1);
    if (feed) {
      feed->RankCount = feed->RankCount - 1;
      feed->KilltheEnemyPanel(ThisName, own);
    }
  } else if (feed) {
    feed->RankCount = feed->RankCount - 1;
    feed->DeathEnemyPanel(ThisName, own);
  }
  if (InGameManager* battle = InGameManager::instance.in(world())) {
    auto& targets = battle->Targets;
    auto it = std::find_if(targets.begin(), targets.end(), [this](const platform::Handle<platform::Transform>& t) {
      return t.get() == &transform();
    });
    if (it != targets.end()) targets.erase(it);
  }
  world().destroy(&object());
}
