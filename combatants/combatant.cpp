#include "combatants/combatant.h"

#include "arena/item_box.h"
#include "battle/in_game_manager.h"
#include "combatants/bullet_stater.h"
#include "combatants/camera_look_at.h"
#include "platform/core/contact.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/paint.h"
#include "platform/render/ragdoll.h"
#include "platform/ui/image_widget.h"
#include "services/sound_manager.h"

const CombatantRules& CombatantRules::Bot() {
  static const CombatantRules bot{
      .bulletSteps = {HitStep::SpendBullet, HitStep::Effect, HitStep::LoseHealth, HitStep::TellDisplay, HitStep::Sound,
                      HitStep::Haptic, HitStep::PushSpine},
      .effectChildToo = true,
      .hitHaptic = HapticEvent::BotHitByPlayer,
      .hapticOnlyForPlayersBullets = true,
      .deathNeedsUndecidedBattle = false,
      .healUpTo = 5,
      .boxGoesFirst = false,
  };
  return bot;
}

const CombatantRules& CombatantRules::Player() {
  // The player heals to 4 at most, though it starts with 5.
  static const CombatantRules player{
      .bulletSteps = {HitStep::LoseHealth, HitStep::Sound, HitStep::TellDisplay, HitStep::Haptic, HitStep::Flash,
                      HitStep::PushSpine, HitStep::Effect},
      .effectChildToo = false,
      .hitHaptic = HapticEvent::PlayerHit,
      .hapticOnlyForPlayersBullets = false,
      .deathNeedsUndecidedBattle = true,
      .healUpTo = 4,
      .boxGoesFirst = true,
  };
  return player;
}

ContactOutcome Combatant::Touch(platform::World& world, platform::GameObject& self, const platform::Contact& contact,
                                const CombatantRules& rules) {
  platform::GameObject* other = contact.other;
  if (!other) return ContactOutcome::Nothing;
  if (other->layer() == layers_.Bullet(world)) return BulletHit(world, self, *other, rules);
  if (other->layer() == layers_.ItemBox(world)) {
    TakePickup(world, *other, rules);
    return ContactOutcome::Pickup;
  }
  return ContactOutcome::Nothing;
}

VolleyShot Combatant::Shot(platform::GameObject& self, std::string name, bool byPlayer) const {
  VolleyShot shot;
  shot.muzzles = &BulletTransform;
  shot.mask = layerMask;
  shot.bullet = BulletObj;
  shot.name = std::move(name);
  shot.color = CombatantColor(self);
  shot.shooter = &self;
  shot.byPlayer = byPlayer;
  return shot;
}

float Combatant::FireInterval() const {
  const BulletStater* stater = bulletStater.get();
  return stater ? stater->speed : BulletStater::kFloor;
}

ContactOutcome Combatant::BulletHit(platform::World& world, platform::GameObject& self, platform::GameObject& bullet,
                                    const CombatantRules& rules) {
  for (const HitStep step : rules.bulletSteps) {
    switch (step) {
      case HitStep::SpendBullet:
        if (const int spent = layers_.Default(world); spent >= 0) bullet.set_layer(spent);
        break;
      case HitStep::Effect:
        SpawnColouredEffect(world, hitParticle, self.transform().position(), BulletColor(bullet), rules.effectChildToo);
        break;
      case HitStep::LoseHealth:
        HealthCount = HealthCount - 1;
        break;
      case HitStep::TellDisplay:
        if (CameraLookAt* display = cameraLookAt.get()) display->HitTarget();
        break;
      case HitStep::Sound:
        if (SoundManager* sounds = SoundManager::instance.in(world)) sounds->PlayOneShotSound(0);
        break;
      case HitStep::Haptic:
        if (!rules.hapticOnlyForPlayersBullets || FiredByPlayer(bullet)) PlayHaptic(world, rules.hitHaptic);
        break;
      case HitStep::Flash: {
        // The decal carries the shooter's colour.
        const auto* decal = bullet.get<platform::render::PaintDecal>();
        if (platform::GameObject* panel = hitPanel.get()) panel->set_shown(true);
        if (platform::ui::ImageWidget* flash = hitColor.get()) flash->color = decal ? decal->color : BulletColor(bullet);
        break;
      }
      case HitStep::PushSpine:
        PushSpine(world, ragdoll.get(), Spine);
        break;
    }
  }
  // Later bullets of the same step take health below 0, so the death runs once.
  if (HealthCount != 0) return ContactOutcome::Hit;
  if (rules.deathNeedsUndecidedBattle) {
    const InGameManager* battle = InGameManager::instance.in(world);
    if (!battle || !battle->OnlyOne) return ContactOutcome::Hit;
  }
  return ContactOutcome::Died;
}

void Combatant::TakePickup(platform::World& world, platform::GameObject& box, const CombatantRules& rules) {
  // Destruction waits for the end of the frame, so a box destroyed first is still readable below.
  if (rules.boxGoesFirst) world.destroy(&box);
  const ItemBox* item = box.get<ItemBox>();
  const PickupKind* row = item ? item->Pickups().Find(static_cast<int>(item->itemState)) : nullptr;
  ApplyPickup(row, rules.healUpTo, HealthCount, MultiShotCount, bulletStater.get(), cameraLookAt.get());
  if (!rules.boxGoesFirst) world.destroy(&box);
}
