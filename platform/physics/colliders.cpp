/*
 * Carries collider changes to the physics system. Setters and the callbacks given in describe both
 * end in reshaped, which queues the collider's body entry; the system later compares the current
 * values with those it built from and rebuilds on a difference. Showing and hiding add and remove
 * the collider itself.
 */
#include "platform/physics/colliders.h"

#include "platform/core/fields.h"
#include "platform/core/world.h"
#include "platform/physics/body_entry.h"
#include "platform/physics/physics_system.h"

namespace platform {

namespace {
// What a tool may set: shapes up to a kilometre across, centred within ten of the origin.
constexpr double kMaxSize = 1000, kMaxPlace = 10000;
}  // namespace

void Collider::describe(FieldVisitor& v) {
  v.field_then("center", center_, Limits{-kMaxPlace, kMaxPlace}, [this] { reshaped(); });
  v.field_then("is_trigger", is_trigger_, [this] { reshaped(); });
}

// Without an entry there is nothing to tell: a body built later reads the current values. Repeated
// changes before a check queue the entry once.
void Collider::reshaped() {
  if (entry_) announce(*entry_);
}

void Collider::set_center(Vec3 center) {
  center_ = center;
  reshaped();
}

void Collider::set_is_trigger(bool trigger) {
  is_trigger_ = trigger;
  reshaped();
}

void BoxCollider::set_size(Vec3 size) {
  size_ = size;
  reshaped();
}

void SphereCollider::set_radius(float radius) {
  radius_ = radius;
  reshaped();
}

void CapsuleCollider::set_radius(float radius) {
  radius_ = radius;
  reshaped();
}

// The caps count towards the height: unscaled, height 2 with radius 0.5 leaves a straight part of
// 1, and a height of 1 or less leaves a sphere.
void CapsuleCollider::set_height(float height) {
  height_ = height;
  reshaped();
}

void Collider::on_shown() {
  if (auto* physics = world().system<PhysicsSystem>()) physics->add_collider(*this);
}

void Collider::on_hidden() {
  if (!registered_) return;
  if (auto* physics = world().system<PhysicsSystem>()) physics->remove_collider(*this);
}

void BoxCollider::describe(FieldVisitor& v) {
  Collider::describe(v);
  v.field_then("size", size_, Limits{0, kMaxSize}, [this] { reshaped(); });
}

void SphereCollider::describe(FieldVisitor& v) {
  Collider::describe(v);
  v.field_then("radius", radius_, Limits{0, kMaxSize}, [this] { reshaped(); });
}

void CapsuleCollider::describe(FieldVisitor& v) {
  Collider::describe(v);
  v.field_then("radius", radius_, Limits{0, kMaxSize}, [this] { reshaped(); });
  v.field_then("height", height_, Limits{0, kMaxSize}, [this] { reshaped(); });
}

}  // namespace platform
