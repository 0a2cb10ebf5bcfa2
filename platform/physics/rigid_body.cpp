/*
 * Keeps the settings of a simulated body and passes changes on to its Bullet body. Settings are
 * stored and announced here, to be picked up at the next physics step, while velocities, impulses,
 * positions and rotations go straight into the Bullet body when there is one. Without one,
 * requests wait in plain fields. Showing the component registers it with the physics system, and
 * hiding it takes it out again.
 */
#include "platform/physics/rigid_body.h"

#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/body_entry.h"
#include "platform/physics/physics_system.h"

namespace platform {

namespace {
// An entry may hold no Bullet body, so both are checked; on null the callers fall back on the
// stored fields.
btRigidBody* live_body(BodyEntry* entry) { return entry && entry->rb ? entry->rb.get() : nullptr; }
}  // namespace

void RigidBody::describe(FieldVisitor& v) {
  // The lambda hides the method of the same name, hence the explicit this.
  auto changed = [this] { this->changed(); };
  v.field_then("mass", mass_, Limits{0, 1e6}, changed);
  v.field_then("use_gravity", use_gravity_, changed);
  v.field_then("is_kinematic", is_kinematic_, changed);
  v.field_then("freeze_rotation_x", freeze_rotation_.x, changed);
  v.field_then("freeze_rotation_y", freeze_rotation_.y, changed);
  v.field_then("freeze_rotation_z", freeze_rotation_.z, changed);
  v.field_then("linear_damping", linear_damping_, Limits{0, 1000}, changed);
  v.field_then("angular_damping", angular_damping_, Limits{0, 1000}, changed);
}

void RigidBody::changed() {
  // Without an entry there is nobody to tell; the field already holds the new value.
  if (entry_) announce(*entry_);
}

void RigidBody::set_mass(float mass) { mass_ = mass; changed(); }
void RigidBody::set_use_gravity(bool use) { use_gravity_ = use; changed(); }
void RigidBody::set_is_kinematic(bool kinematic) { is_kinematic_ = kinematic; changed(); }
void RigidBody::set_freeze_rotation(RotationLocks locks) { freeze_rotation_ = locks; changed(); }
void RigidBody::set_linear_damping(float damping) { linear_damping_ = damping; changed(); }
void RigidBody::set_angular_damping(float damping) { angular_damping_ = damping; changed(); }

void RigidBody::on_shown() {
  if (auto* physics = world().system<PhysicsSystem>()) physics->add_body(*this);
}

void RigidBody::on_hidden() {
  if (!registered_) return;
  if (auto* physics = world().system<PhysicsSystem>()) physics->remove_body(*this);
}

Vec3 RigidBody::velocity() const {
  if (auto* rb = live_body(entry_)) return from_bt(rb->getLinearVelocity());
  return velocity_;
}

void RigidBody::set_velocity(Vec3 v) {
  velocity_ = v;
  if (auto* rb = live_body(entry_)) {
    rb->setLinearVelocity(to_bt(v));
    // Bullet does not move a sleeping body, so a real velocity has to wake it. A zero velocity
    // lets it sleep on.
    if (v.length_squared() > 0) rb->activate();
  }
}

Vec3 RigidBody::angular_velocity() const {
  if (auto* rb = live_body(entry_)) return from_bt(rb->getAngularVelocity());
  return angular_velocity_;
}

void RigidBody::set_angular_velocity(Vec3 w) {
  // A locked axis takes no spin at all, not only no pushes.
  if (freeze_rotation_.x) w.x = 0;
  // With x locked, a request of (3, 2, 0) is stored and applied as (0, 2, 0).
  if (freeze_rotation_.y) w.y = 0;
  if (freeze_rotation_.z) w.z = 0;
  angular_velocity_ = w;
  if (auto* rb = live_body(entry_)) {
    rb->setAngularVelocity(to_bt(w));
    if (w.length_squared() > 0) rb->activate();
  }
}

void RigidBody::set_rotation(Quat q) {
  // The physics step sees the transform's new version and turns the body to match.
  transform().set_rotation(q);
  if (auto* rb = live_body(entry_)) {
    btTransform t = rb->getWorldTransform();
    t.setRotation(to_bt(transform().rotation()));
    rb->setWorldTransform(t);
  }
}

void RigidBody::set_position(Vec3 p) {
  transform().set_position(p);
  if (auto* rb = live_body(entry_)) {
    // Working on a copy of the whole transform keeps the rotation while the origin changes.
    btTransform t = rb->getWorldTransform();
    t.setOrigin(to_bt(p));
    rb->setWorldTransform(t);
    rb->activate();
  }
}

void RigidBody::add_impulse(Vec3 impulse) {
  if (auto* rb = live_body(entry_)) {
    rb->applyCentralImpulse(to_bt(impulse));
    rb->activate();
  } else {
    // Impulses add up while waiting: two of (0, 1, 0) leave (0, 2, 0). velocity() does not show
    // them yet.
    pending_impulse_ += impulse;
  }
}

}  // namespace platform
