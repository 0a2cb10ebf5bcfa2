// A bot's contacts: bullet hits, its death and pickups.
#include <algorithm>

#include "arena/item_box.h"
#include "battle/in_game_manager.h"
#include "combatants/ai_movement.h"
#include "combatants/camera_look_at.h"
#include "combatants/hit_effects.h"
#include "combatants/volley.h"
#include "platform/core/contact.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/ragdoll.h"
#include "results/kill_the_enemy.h"
#include "services/haptic_events.h"
#include "services/sound_manager.h"

void AIMovement::on_contact(const platform::Contact& contact) {
  platform::GameObject* other = contact.other;
  if (!other) return;
  // A body is a bullet or a pickup, never both.
  if (other->layer() == layers_.Bullet(world())) BulletHit(*other);
  else if (other->layer() == layers_.ItemBox(world())) TakePickup(*other);
}

void AIMovement::BulletHit(platform::GameObject& bullet) {
  // The bullet counts for no further contact.
  if (const int spent = layers_.Default(world()); spent >= 0) bullet.set_layer(spent);
  SpawnColouredEffect(world(), hitParticle, transform().position(), BulletColor(bullet), true);
  HealthCount = HealthCount - 1;
  if (CameraLookAt* display = cameraLookAt.get()) display->HitTarget();
  if (SoundManager* sounds = SoundManager::instance.get()) sounds->PlayOneShotSound(0);
  if (FiredByPlayer(bullet)) PlayHaptic(world(), HapticEvent::BotHitByPlayer);
  PushSpine(world(), m_Ragdoll.get(), Spine);
  // Later bullets of the same frame take health below 0, so the death runs once.
  if (HealthCount == 0) Die(bullet);
}

void AIMovement::Die(const platform::GameObject& bullet) {
  const platform::Vec3 at = transform().position();
  if (DeathParticle) world().spawn(DeathParticle, {at.x, at.y + 1, at.z}, platform::Quat::identity());
  const platform::Color own = CombatantColor(object());
  KilltheEnemy* feed = KilltheEnemy::instance.get();
  if (FiredByPlayer(bullet)) {
    if (SoundManager* sounds = SoundManager::instance.get()) sounds->PlayOneShotSound(1);
    if (feed) {
      feed->RankCount = feed->RankCount - 1;
      feed->KilltheEnemyPanel(ThisName, own);
    }
  } else if (feed) {
    feed->RankCount = feed->RankCount - 1;
    feed->DeathEnemyPanel(ThisName, own);
  }
  if (InGameManager* battle = InGameManager::instance.get()) {
    auto& targets = battle->Targets;
    auto it = std::find_if(targets.begin(), targets.end(), [this](const platform::Handle<platform::Transform>& t) {
      return t.get() == &transform();
    });
    if (it != targets.end()) targets.erase(it);
  }
  world().destroy(&object());
}

void AIMovement::TakePickup(platform::GameObject& box) {
  const ItemBox* item = box.get<ItemBox>();
  const PickupKind* row = item ? item->Pickups().Find(static_cast<int>(item->itemState)) : nullptr;
  // A bot heals to 5 at most.
  ApplyPickup(row, 5, HealthCount, MultiShotCount, bulletStater.get(), cameraLookAt.get());
  world().destroy(&box);
}
