#include "platform/physics/colliders.h"

#include "platform/core/fields.h"
#include "platform/core/world.h"
#include "platform/physics/physics_system.h"

namespace platform {

void Collider::describe(FieldVisitor& v) {
  TILEFALL_FIELD(v, center);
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
  TILEFALL_FIELD(v, size);
}

void SphereCollider::describe(FieldVisitor& v) {
  Collider::describe(v);
  TILEFALL_FIELD(v, radius);
}

void CapsuleCollider::describe(FieldVisitor& v) {
  Collider::describe(v);
  TILEFALL_FIELD(v, radius);
  TILEFALL_FIELD(v, height);
}

}  // namespace platform
