/*
 * Moves a bullet a step each frame and ends it in one of two ways: at once on arrival, or through
 * a delayed GoDestroyObj after a contact. The flight goes on during that delay, so arrival can
 * come first.
 */
#include "combatants/bullet.h"

#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/paint.h"

void Bullet::describe(platform::FieldVisitor& v) {
  TILEFALL_FIELD(v, target);
  TILEFALL_FIELD(v, speed);
  v.method("GoDestroyObj", [this](const platform::MethodCall&) { GoDestroyObj(); });
  v.method("DelayNameChanger", [this](const platform::MethodCall&) { DelayNameChanger(); });
}

void Bullet::ColorChange(platform::Color c) {
  auto* decal = object().get_in_children<platform::render::PaintDecal>(true);
  if (decal) decal->color = c;
  if (auto* body = object().get_in_children<platform::render::MeshRenderer>(true)) body->material().set_color("_Color", c);
  // Three draws, one after another, even without a decal, so a seeded battle draws the same.
  auto& random = world().random();
  const float x = static_cast<float>(random.range(3, 8));
  const float y = static_cast<float>(random.range(3, 8));
  const float z = static_cast<float>(random.range(3, 8));
  if (decal) decal->scale = {x, y, z};
}

void Bullet::on_frame() {
  const platform::Vec3 p = transform().position();
  // Taking the bullet's own y keeps the flight level and lets the exact comparison below succeed
  // once move_towards reaches the goal. At speed 20 a frame of 0.02 s covers 0.4 units.
  const platform::Vec3 goal{target.x, p.y, target.z};
  transform().set_position(platform::move_towards(p, goal, speed * world().time().delta()));
  if (transform().position() == goal) world().destroy(&object());
}

void Bullet::on_contact(const platform::Contact&) { invoke("GoDestroyObj", 0.1f, [this] { GoDestroyObj(); }); }

void Bullet::on_hidden() { invoke("DelayNameChanger", 1.0f, [this] { DelayNameChanger(); }); }

void Bullet::GoDestroyObj() { world().destroy(&object()); }

// Drops the shooter's name, so tests for "PlayerBullet" no longer match this object.
void Bullet::DelayNameChanger() { object().set_name("Bullet"); }
