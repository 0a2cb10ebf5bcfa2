#include "platform/physics/colliders.h"

#include "platform/core/fields.h"
#include "platform/core/world.h"
#include "platform/physics/physics_system.h"

namespace platform {

namespace {
// What a tool may set: shapes up to a kilometre across, centred within ten of the origin.
constexpr double kMaxSize = 1000, kMaxPlace = 10000;
}  // namespace

void Collider::describe(FieldVisitor& v) {
  TILEFALL_FIELD_IN(v, center, -kMaxPlace, kMaxPlace);
  TILEFALL_FIELD(v, is_trigger);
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
  TILEFALL_FIELD_IN(v, size, 0, kMaxSize);
}

void SphereCollider::describe(FieldVisitor& v) {
  Collider::describe(v);
  TILEFALL_FIELD_IN(v, radius, 0, kMaxSize);
}

void CapsuleCollider::describe(FieldVisitor& v) {
  Collider::describe(v);
  TILEFALL_FIELD(v, radius);
  TILEFALL_FIELD_IN(v, height, 0, kMaxSize);
}

}  // namespace platform
