// Collision shapes of scene objects: boxes, spheres and capsules.
//
// A collider belongs to the body of the nearest RigidBody on its object or a parent; without
// one it is a static part of the scene. Changing a shape (through its setters, or a tool through
// its fields) takes effect at the next physics step.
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
  Vec3 center() const { return center_; }
  void set_center(Vec3 center);
  /// A trigger only reports touches; nothing is pushed by it.
  bool is_trigger() const { return is_trigger_; }
  void set_is_trigger(bool trigger);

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
  /// Tells the body this shape is part of that the shape changed.
  void reshaped();

 private:
  friend class PhysicsSystem;
  Vec3 center_{};
  bool is_trigger_ = false;
  BodyEntry* entry_ = nullptr;  // the body it is part of, kept by the physics system
  bool registered_ = false;
  bool said_unsound_ = false;  // a shape of no sound size is left out and said once
};

/// A box of `size` around `center`, scaled by the object's scale.
class BoxCollider : public Collider {
  TILEFALL_COMPONENT(BoxCollider)
 public:
  Vec3 size() const { return size_; }
  void set_size(Vec3 size);
  void describe(FieldVisitor& visitor) override;
  Extent extent() const override { return {size_.x, size_.y, size_.z}; }

 private:
  Vec3 size_ = Vec3::one();
};

/// A sphere of `radius` around `center`, scaled by the largest axis of the object's scale.
class SphereCollider : public Collider {
  TILEFALL_COMPONENT(SphereCollider)
 public:
  float radius() const { return radius_; }
  void set_radius(float radius);
  void describe(FieldVisitor& visitor) override;
  Extent extent() const override { return {radius_, 0, 0}; }

 private:
  float radius_ = 0.5f;
};

/// An upright capsule (along the object's y axis) of total `height`, caps included.
class CapsuleCollider : public Collider {
  TILEFALL_COMPONENT(CapsuleCollider)
 public:
  float radius() const { return radius_; }
  void set_radius(float radius);
  float height() const { return height_; }
  void set_height(float height);
  void describe(FieldVisitor& visitor) override;
  Extent extent() const override { return {radius_, height_, 0}; }

 private:
  float radius_ = 0.5f;
  float height_ = 2.0f;
};

}  // namespace platform
