#include "combatants/paint_on_landing.h"

#include "combatants/bullet.h"
#include "platform/core/object.h"
#include "platform/render/paint.h"

void PaintOnLanding::on_destroyed() {
  Bullet* bullet = object().get<Bullet>();
  auto* decal = object().get_in_children<platform::render::PaintDecal>(true);
  if (!bullet || !decal) return;
  const platform::Vec3 p = transform().position();
  // Only a bullet that arrived above its target lands; one cut short by a contact does not.
  if (platform::Vec3{p.x, 0, p.z} != platform::Vec3{bullet->target.x, 0, bullet->target.z}) return;
  decal->transform().set_position(bullet->target);
  decal->stamp();
}
