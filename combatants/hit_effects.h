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
/// (a box without an ItemBox, or a kind outside its table) does nothing.
void ApplyPickup(const PickupKind* row, int heal_up_to, int& health, int& multi_shot, BulletStater* stater,
                 CameraLookAt* display);
