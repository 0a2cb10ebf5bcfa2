// The player's contacts: bullet hits, the defeat by a hit and pickups.
#include "arena/item_box.h"
#include "battle/game_manager.h"
#include "battle/in_game_manager.h"
#include "combatants/camera_look_at.h"
#include "combatants/hit_effects.h"
#include "combatants/joy_stick.h"
#include "combatants/player_movement.h"
#include "platform/core/contact.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/paint.h"
#include "platform/render/ragdoll.h"
#include "platform/ui/image_widget.h"
#include "results/ranking_check.h"
#include "services/haptic_events.h"
#include "services/sound_manager.h"

void PlayerMovement::on_contact(const platform::Contact& contact) {
  platform::GameObject* other = contact.other;
  if (!other) return;
  // A body is a bullet or a pickup, never both.
  if (other->layer() == world().layers().id("Bullet")) BulletHit(*other);
  else if (other->layer() == world().layers().id("ItemBox")) TakePickup(*other);
}

void PlayerMovement::BulletHit(platform::GameObject& bullet) {
  HealthCount = HealthCount - 1;
  // The decal carries the shooter's colour.
  const auto* decal = bullet.get<platform::render::PaintDecal>();
  const platform::Color shooter = decal ? decal->color : BulletColor(bullet);
  if (SoundManager* sounds = SoundManager::instance.in(world())) sounds->PlayOneShotSound(0);
  if (CameraLookAt* display = cameraLookAt.get()) display->HitTarget();
  PlayHaptic(world(), HapticEvent::PlayerHit);
  if (platform::GameObject* panel = HitPanel.get()) panel->set_shown(true);
  if (platform::ui::ImageWidget* flash = hitcolor.get()) flash->color = shooter;
  PushSpine(world(), m_ragdoll.get(), Spine);
  SpawnColouredEffect(world(), HitParticle, transform().position(), BulletColor(bullet), false);
  const InGameManager* battle = InGameManager::instance.in(world());
  if (HealthCount == 0 && battle && battle->OnlyOne) ShotDownDefeat();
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
  if (platform::GameObject* canvas = world().find("Canvas"))
    if (JoyStick* joy = canvas->get<JoyStick>()) world().destroy(joy);
  set_enabled(false);
  // Tools and the headless run read how the battle ended from the event record.
  world().events().record("battle", "Defeat (shot down)", "", world().time().frame());
}

void PlayerMovement::TakePickup(platform::GameObject& box) {
  // Destruction waits for the end of the frame, so the box is still readable below.
  world().destroy(&box);
  const ItemBox* item = box.get<ItemBox>();
  const int kind = item ? static_cast<int>(item->itemState) : -1;
  // The player heals to 4 at most, though it starts with 5.
  ApplyPickup(kind, 4, HealthCount, MultiShotCount, bulletStater.get(), cameraLookAt.get());
}
