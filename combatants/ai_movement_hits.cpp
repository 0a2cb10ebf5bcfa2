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
  if (other->layer() == world().layers().id("Bullet")) BulletHit(*other);
  else if (other->layer() == world().layers().id("ItemBox")) TakePickup(*other);
}

void AIMovement::BulletHit(platform::GameObject& bullet) {
  // The bullet counts for no further contact.
  bullet.set_layer("Default");
  SpawnColouredEffect(world(), hitParticle, transform().position(), BulletColor(bullet), true);
  HealthCount = HealthCount - 1;
  if (CameraLookAt* display = cameraLookAt.get()) display->HitTarget();
  if (SoundManager* sounds = SoundManager::instance.in(world())) sounds->PlayOneShotSound(0);
  if (bullet.name() == "PlayerBullet") PlayHaptic(world(), HapticEvent::BotHitByPlayer);
  PushSpine(world(), m_Ragdoll.get(), Spine);
  // Later bullets of the same frame take health below 0, so the death runs once.
  if (HealthCount == 0) Die(bullet);
}

void AIMovement::Die(const platform::GameObject& bullet) {
  const platform::Vec3 at = transform().position();
  if (DeathParticle) world().spawn(DeathParticle, {at.x, at.y + 1, at.z}, platform::Quat::identity());
  const platform::Color own = CombatantColor(object());
  KilltheEnemy* feed = KilltheEnemy::instance.in(world());
  if (bullet.name() == "PlayerBullet") {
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

void AIMovement::TakePickup(platform::GameObject& box) {
  const ItemBox* item = box.get<ItemBox>();
  const int kind = item ? static_cast<int>(item->itemState) : -1;
  // A bot heals to 5 at most.
  ApplyPickup(kind, 5, HealthCount, MultiShotCount, bulletStater.get(), cameraLookAt.get());
  world().destroy(&box);
}
