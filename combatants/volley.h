// One volley: each muzzle casts a ray and, where it strikes, spawns a bullet flying to that point.
#pragma once

#include <string>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/layers.h"
#include "platform/core/math.h"
#include "platform/core/template.h"

namespace platform {
class GameObject;
class Transform;
class World;
}  // namespace platform

/// What a shooter hands to a volley.
struct VolleyShot {
  /// The muzzles, in order.
  const std::vector<platform::Handle<platform::Transform>>* muzzles = nullptr;
  /// The layers the rays can strike.
  platform::LayerMask mask{};
  /// The bullet template.
  platform::TemplateRef bullet;
  /// The name the bullets carry ("PlayerBullet", or a bot's number).
  std::string name;
  /// The shooter's colour.
  platform::Color color{};
  /// The shooter, which every bullet of the volley remembers.
  platform::Handle<platform::GameObject> shooter;
  /// The shooter is the player.
  bool byPlayer = false;
};

/// How far a muzzle's ray reaches.
inline constexpr float kVolleyRayLength = 100.0f;
/// The height every bullet starts at, whatever the muzzle's height.
inline constexpr float kBulletHeight = 1.0f;

/// Fires muzzles 0 to `count` - 1 (only those that exist); returns the bullets spawned.
std::vector<platform::GameObject*> FireVolley(platform::World& world, const VolleyShot& shot, int count);

/// The shooter's colour: "_Color" of the renderer on the combatant's child 1 (white without one).
platform::Color CombatantColor(const platform::GameObject& combatant);
