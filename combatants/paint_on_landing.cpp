#include "combatants/paint_on_landing.h"

#include "combatants/bullet.h"
#include "combatants/hit_effects.h"
#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/paint.h"

void PaintOnLanding::describe(platform::FieldVisitor& v) { TILEFALL_FIELD(v, LandingParticle); }

void PaintOnLanding::on_destroyed() {
  Bullet* bullet = object().get<Bullet>();
  if (!bullet) return;
  const platform::Vec3 p = transform().position();
  // Only a bullet that arrived above its target lands; one cut short by a contact does not.
  if (platform::Vec3{p.x, 0, p.z} != platform::Vec3{bullet->target.x, 0, bullet->target.z}) return;
  auto* decal = object().get_in_children<platform::render::PaintDecal>(true);
  if (decal) {
    decal->transform().set_position(bullet->target);
    decal->splat();
  }
  const platform::Color color = decal ? decal->color : BulletColor(object());
  SpawnColouredEffect(world(), LandingParticle, bullet->target, color, true);
}
