// What the two contact handlers share: reading a bullet's colour, spawning a recoloured effect and
// pushing the spine.
#pragma once

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/template.h"

class BulletStater;
class CameraLookAt;
struct PickupKind;

namespace platform {
class GameObject;
class World;
namespace render {
class RagdollReaction;
}
}  // namespace platform

/// The layers the contact rules tell bodies apart by, each looked up by name the first time a
/// contact needs it instead of on every contact (naming it then if it is new, as a lookup does).
class ContactLayers {
 public:
  /// Live bullets.
  int Bullet(platform::World& world) { return Resolved(bullet_, world, "Bullet"); }
  /// Pickup boxes.
  int ItemBox(platform::World& world) { return Resolved(item_box_, world, "ItemBox"); }
  /// Where a bullet goes once it has hit a bot.
  int Default(platform::World& world) { return Resolved(default_, world, "Default"); }

 private:
  static int Resolved(int& layer, platform::World& world, const char* name);
  int bullet_ = -1, item_box_ = -1, default_ = -1;
};

/// The player fired `bullet`: what its volley recorded on it, or, for a bullet no volley fired,
/// its name being "PlayerBullet".
bool FiredByPlayer(const platform::GameObject& bullet);

/// The "_Color" of the material of the renderer on the bullet itself; white without one.
platform::Color BulletColor(const platform::GameObject& bullet);

/// Spawns `effect` at `at`, unrotated, and gives its particle effect the start colour `color`;
/// with `child_too` the particle effect on its child 0 as well. Returns the spawned object or null.
platform::GameObject* SpawnColouredEffect(platform::World& world, const platform::TemplateRef& effect, platform::Vec3 at,
                                          platform::Color color, bool child_too);

/// Starts the hit reaction on the spine's body part with a force of 15 times three random numbers
/// in [-1, 1], drawn in the order x, y, z. The numbers are drawn even when the reaction is missing.
void PushSpine(platform::World& world, platform::render::RagdollReaction* ragdoll,
               const platform::Handle<platform::GameObject>& spine);

/// A pickup's effect on a combatant, by its table row: a kind that takes a slot is first shown in
/// the display's slots, then its heal applies while health is at most `heal_up_to` - 1 (and tells
/// the display), its bullets join the volley and its seconds come off the fire interval. A null row
/// (a box without an ItemBox, or a kind outside its table) does nothing. Last, the display hears
/// what the pickup did, to show it.
void ApplyPickup(const PickupKind* row, int heal_up_to, int& health, int& multi_shot, BulletStater* stater,
                 CameraLookAt* display);
