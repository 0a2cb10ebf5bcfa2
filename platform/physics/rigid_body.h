// A simulated body: moved by gravity, velocity and contacts, or by its transform when kinematic.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform {

struct BodyEntry;
class PhysicsSystem;

/// Turns the colliders of its object and its children into one body. Settings made before the
/// body exists, or changed later, take effect at the next physics step. Destroying this
/// component leaves the object where it is, with its colliders as static shapes.
class RigidBody : public Component {
  TILEFALL_COMPONENT(RigidBody)
 public:
  /// Locks of rotation about each world axis (a combatant locks x and z to stay upright).
  struct RotationLocks {
    bool x = false, y = false, z = false;
    bool operator==(const RotationLocks&) const = default;
  };

  float mass() const { return mass_; }
  void set_mass(float mass);
  bool use_gravity() const { return use_gravity_; }
  void set_use_gravity(bool use);
  /// Moved only by its transform; pushes dynamic bodies but is not pushed.
  bool is_kinematic() const { return is_kinematic_; }
  void set_is_kinematic(bool kinematic);
  RotationLocks freeze_rotation() const { return freeze_rotation_; }
  void set_freeze_rotation(RotationLocks locks);
  float linear_damping() const { return linear_damping_; }
  void set_linear_damping(float damping);
  float angular_damping() const { return angular_damping_; }
  void set_angular_damping(float damping);

  void describe(FieldVisitor& visitor) override;

  /// The body's velocity in world units per second.
  Vec3 velocity() const;
  void set_velocity(Vec3 velocity);
  Vec3 angular_velocity() const;
  /// In radians per second about each world axis; zero stops any spin.
  void set_angular_velocity(Vec3 radians_per_second);
  /// Turns the body and its object at once.
  void set_rotation(Quat rotation);
  /// Moves the body and its object at once, keeping its velocity.
  void set_position(Vec3 position);
  /// A change of velocity of `impulse` / mass, now.
  void add_impulse(Vec3 impulse);

  /// Whether the body takes part in the simulation right now.
  bool simulated() const { return entry_ != nullptr; }

 protected:
  void on_shown() override;
  void on_hidden() override;

 private:
  friend class PhysicsSystem;
  // Tells the physics system that a setting changed.
  void changed();
  float mass_ = 1.0f;
  bool use_gravity_ = true;
  bool is_kinematic_ = false;
  RotationLocks freeze_rotation_{};
  float linear_damping_ = 0.0f;
  float angular_damping_ = 0.05f;
  BodyEntry* entry_ = nullptr;
  bool registered_ = false;
  // Requests made while the body is not in the simulation yet, applied when it is built.
  Vec3 velocity_{};
  Vec3 angular_velocity_{};
  Vec3 pending_impulse_{};
};

}  // namespace platform
