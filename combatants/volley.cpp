#include "combatants/volley.h"

#include <algorithm>

#include "combatants/bullet.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/physics_system.h"
#include "platform/render/mesh_renderer.h"

std::vector<platform::GameObject*> FireVolley(platform::World& world, const VolleyShot& shot, int count) {
  std::vector<platform::GameObject*> fired;
  auto* physics = world.system<platform::PhysicsSystem>();
  if (!physics || !shot.muzzles || count <= 0) return fired;
  // The scene gives every shooter more muzzles than a volley can need; should that ever fail,
  // the missing muzzles simply do not fire.
  const std::size_t n = std::min(static_cast<std::size_t>(count), shot.muzzles->size());
  for (std::size_t i = 0; i < n; ++i) {
    const platform::Transform* muzzle = (*shot.muzzles)[i].get();
    if (!muzzle) continue;
    const platform::Vec3 from = muzzle->position();
    auto hit = physics->raycast(from, muzzle->forward(), kVolleyRayLength, shot.mask);
    if (!hit) continue;
    platform::GameObject* copy = world.spawn(shot.bullet, {from.x, kBulletHeight, from.z}, muzzle->rotation());
    if (!copy) continue;
    Bullet* bullet = copy->get<Bullet>();
    if (bullet) bullet->ColorChange(shot.color);
    copy->set_name(shot.name);
    if (bullet) {
      bullet->target = hit->point;
      bullet->shooter = shot.shooter;
      bullet->byPlayer = shot.byPlayer;
      bullet->fired = true;
    }
    fired.push_back(copy);
  }
  return fired;
}

platform::Color CombatantColor(const platform::GameObject& combatant) {
  const platform::GameObject* body = combatant.child(1);
  if (!body) return platform::Color::white();
  const auto* renderer = body->get<platform::render::MeshRenderer>();
  return renderer ? renderer->material().color("_Color") : platform::Color::white();
}
