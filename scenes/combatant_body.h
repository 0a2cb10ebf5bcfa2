// The body that the player and every bot of the battle share.
#pragma once

#include <string>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace platform {
class GameObject;
class Transform;
class World;
}  // namespace platform
namespace platform::render {
class Animator;
class MeshRenderer;
}  // namespace platform::render

namespace scenes {

struct CombatantValues;

/// What sets one combatant's body apart from another's.
struct CombatantBodyDef {
  std::string name;
  platform::Vec3 position;
  platform::Color color;
  /// A body moved by physics and kept from spinning (the player's); without one a walking agent
  /// moves the object and the collider only stands in the way (the bots').
  bool physicsBody = false;
};

/// The parts of a built body that the combatant's own components are given.
struct CombatantBody {
  platform::GameObject& object;
  /// The body capsule's object, child 1.
  platform::GameObject& body;
  platform::render::MeshRenderer& cannon;
  platform::render::Animator& animator;
  /// The middle muzzle first, then pairs fanning out.
  std::vector<platform::Handle<platform::Transform>> muzzles;
};

/// Builds a combatant tagged "Player" at `def.position`: the cannon as child 0, the body capsule in
/// `def.color` as child 1 (casting a shadow, paintable), the game's animator, the fire interval,
/// the hit reaction, the collider (and the rigid body when asked), then one muzzle per bullet of
/// the largest volley. Called by the battle scene for the player and for each bot.
CombatantBody BuildCombatantBody(platform::World& world, const CombatantBodyDef& def, const CombatantValues& values);

}  // namespace scenes
