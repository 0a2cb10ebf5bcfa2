// Collision shapes of scene objects: boxes, spheres and capsules.
//
// A collider belongs to the body of the nearest RigidBody on its object or a parent; without
// one it is a static part of the scene. Changing a shape's fields takes effect at the next
// physics step.
#pragma once

#include "platform/core/component.h"
#include "platform/core/math.h"

namespace platform {

struct BodyEntry;
class PhysicsSystem;

/// What every collider shares: an offset, the trigger flag and its place in the physics world.
class Collider : public Component {
 public:
  /// The shape's centre in the object's own space.
  Vec3 center{};
  /// A trigger only reports touches; nothing is pushed by it.
  bool is_trigger = false;

  void describe(FieldVisitor& visitor) override;

  /// The size of the shape as it stands: one float per field that shapes it, for change checks.
  struct Extent {
    float a = 0, b = 0, c = 0;
    bool operator==(const Extent&) const = default;
  };
  virtual Extent extent() const = 0;

 protected:
  void on_shown() override;
  void on_hidden() override;

 private:
  friend class PhysicsSystem;
  BodyEntry* entry_ = nullptr;  // the body it is part of, kept by the physics system
  bool registered_ = false;
  bool said_unsound_ = false;  // a shape of no sound size is left out and said once
};

/// A box of `size` around `center`, scaled by the object's scale.
class BoxCollider : public Collider {
  TILEFALL_COMPONENT(BoxCollider)
 public:
  Vec3 size = Vec3::one();
  void describe(FieldVisitor& visitor) override;
  Extent extent() const override { return {size.x, size.y, size.z}; }
};

/// A sphere of `radius` around `center`, scaled by the largest axis of the object's scale.
class SphereCollider : public Collider {
  TILEFALL_COMPONENT(SphereCollider)
 public:
  float radius = 0.5f;
  void describe(FieldVisitor& visitor) override;
  Extent extent() const override { return {radius, 0, 0}; }
};

/// An upright capsule (along the object's y axis) of total `height`, caps included.
class CapsuleCollider : public Collider {
  TILEFALL_COMPONENT(CapsuleCollider)
 public:
  float radius = 0.5f;
  float height = 2.0f;
  void describe(FieldVisitor& visitor) override;
  Extent extent() const override { return {radius, height, 0}; }
};

}  // namespace platform
