// What the player and a bot share: the state a combatant fights with, and the one contact rule
// that both kinds follow, their differences given as data.
#pragma once

#include <string>
#include <vector>

#include "combatants/hit_effects.h"
#include "combatants/volley.h"
#include "platform/core/handle.h"
#include "platform/core/layers.h"
#include "platform/core/template.h"
#include "services/haptic_events.h"

class BulletStater;
class CameraLookAt;
namespace platform {
struct Contact;
class GameObject;
class Transform;
class World;
namespace render {
class Animator;
class MeshRenderer;
class RagdollReaction;
}  // namespace render
namespace ui {
class ImageWidget;
}
}  // namespace platform

/// The steps of a bullet hit, which each kind of combatant runs in its own order.
enum class HitStep {
  SpendBullet,  // the bullet moves to the layer "Default" and counts for no further contact
  Effect,       // the hit effect spawns, in the bullet's colour
  LoseHealth,   // one health less
  TellDisplay,  // the overhead display hears of the change
  Sound,        // sound 0
  Haptic,       // the kind's haptic
  Flash,        // the hit flash shows, in the colour of the bullet's decal
  PushSpine,    // the ragdoll reacts at the spine
};

/// How one kind of combatant resolves its contacts: where the player's rule and the bots' differ.
struct CombatantRules {
  /// The steps of a bullet hit, in order; the death test follows them.
  std::vector<HitStep> bulletSteps;
  /// The hit effect's child 0 takes the bullet's colour too.
  bool effectChildToo = false;
  /// The haptic of a hit.
  HapticEvent hitHaptic = HapticEvent::PlayerHit;
  /// The haptic is felt only when the player fired the bullet.
  bool hapticOnlyForPlayersBullets = false;
  /// Death at exactly 0 health needs the battle still undecided as well.
  bool deathNeedsUndecidedBattle = false;
  /// A health pickup heals while health is at most this minus one.
  int healUpTo = 5;
  /// The pickup box is destroyed before its kind is read rather than after its effect.
  bool boxGoesFirst = false;

  /// The bots' rule.
  static const CombatantRules& Bot();
  /// The player's rule.
  static const CombatantRules& Player();
};

/// What a contact came to for the combatant that received it.
enum class ContactOutcome { Nothing, Hit, Died, Pickup };

/// The state a combatant fights with. `PlayerMovement` and `AIMovement` each hold one and show its
/// members to the driver under their own spellings.
struct Combatant {
  /// Hit points: one less per bullet, more from a health pickup below the cap.
  int HealthCount = 5;
  /// Bullets per volley.
  int MultiShotCount = 1;
  /// The fire interval; the one on the combatant's own object, taken before the first frame.
  platform::Handle<BulletStater> bulletStater;
  /// The overhead display.
  platform::Handle<CameraLookAt> cameraLookAt;
  /// The hit reaction; the one on the combatant's own object, taken before the first frame.
  platform::Handle<platform::render::RagdollReaction> ragdoll;
  /// The spine bone that a hit pushes.
  platform::Handle<platform::GameObject> Spine;
  /// The effect spawned on every hit.
  platform::TemplateRef hitParticle;
  /// The effect spawned at death.
  platform::TemplateRef DeathParticle;
  /// The muzzles, in firing order.
  std::vector<platform::Handle<platform::Transform>> BulletTransform;
  /// What the muzzle rays strike.
  platform::LayerMask layerMask{};
  /// The bullet template.
  platform::TemplateRef BulletObj;
  /// The animations.
  platform::Handle<platform::render::Animator> animator;
  /// The cannon, tinted with the combatant's colour.
  platform::Handle<platform::render::MeshRenderer> CannonRenderer;
  /// The hit flash overlay and its tinted image (the player's; a bot has none).
  platform::Handle<platform::GameObject> hitPanel;
  platform::Handle<platform::ui::ImageWidget> hitColor;

  /// Resolves a contact of `self` by `rules`: a body on the layer "Bullet" is a hit, one on
  /// "ItemBox" a pickup, never both. Says `Died` when the hit leaves exactly 0 health (and, where
  /// the rules ask, the battle undecided): the caller runs its own death.
  ContactOutcome Touch(platform::World& world, platform::GameObject& self, const platform::Contact& contact,
                       const CombatantRules& rules);
  /// A volley of `self`'s from these muzzles, rays and bullet, in its colour, its bullets named
  /// `name` and remembering that `self` (the player when `byPlayer`) fired them.
  VolleyShot Shot(platform::GameObject& self, std::string name, bool byPlayer) const;
  /// The wait after a volley: the fire interval, or its floor without a holder.
  float FireInterval() const;

 private:
  ContactOutcome BulletHit(platform::World& world, platform::GameObject& self, platform::GameObject& bullet,
                           const CombatantRules& rules);
  void TakePickup(platform::World& world, platform::GameObject& box, const CombatantRules& rules);

  ContactLayers layers_;
};
