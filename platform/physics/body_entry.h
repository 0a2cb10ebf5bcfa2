// Private to platform/physics: one body of the Bullet world and the scene parts it stands for.
#pragma once

#include <btBulletDynamicsCommon.h>

#include <cstdint>
#include <memory>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/physics/colliders.h"
#include "platform/physics/rigid_body.h"

namespace platform {

class GameObject;

inline btVector3 to_bt(Vec3 v) { return {v.x, v.y, v.z}; }
inline Vec3 from_bt(const btVector3& v) { return {float(v.x()), float(v.y()), float(v.z())}; }
inline btQuaternion to_bt(Quat q) { return {q.x, q.y, q.z, q.w}; }
inline Quat from_bt(const btQuaternion& q) { return {float(q.x()), float(q.y()), float(q.z()), float(q.w())}; }

/// The settings of a RigidBody as they were when its Bullet body was built.
struct BodySettings {
  float mass = 0;
  bool use_gravity = false;
  bool is_kinematic = false;
  RigidBody::RotationLocks locks{};
  float linear_damping = 0;
  float angular_damping = 0;
  bool operator==(const BodySettings&) const = default;
};

/// A collider's shape as it was when the body was built.
struct ShapeSnapshot {
  Collider::Extent extent{};
  Vec3 center{};
  bool is_trigger = false;
  bool operator==(const ShapeSnapshot& o) const {
    return extent == o.extent && center.x == o.center.x && center.y == o.center.y &&
           center.z == o.center.z && is_trigger == o.is_trigger;
  }
};

struct BodyEntry {
  enum class Kind { Static, Kinematic, Dynamic };

  GameObject* owner = nullptr;  // alive until the system's object_removed drops this entry
  ObjectHandle owner_handle;
  RigidBody* body = nullptr;    // the simulated body's component, or null for static shapes
  std::vector<Collider*> colliders;
  std::uint64_t id = 0;         // stable key of contact pairs

  // The Bullet side; empty while the entry waits for its first build.
  std::unique_ptr<btRigidBody> rb;
  std::unique_ptr<btCollisionShape> shape;
  std::vector<std::unique_ptr<btCollisionShape>> parts;

  Kind kind = Kind::Static;
  bool trigger = false;
  int layer = 0;
  std::uint64_t synced_version = ~std::uint64_t{0};
  bool said_unsound = false;  // flung out of the world once: said once
  Vec3 built_scale{};
  BodySettings settings{};
  std::vector<ShapeSnapshot> shapes;
  bool dirty = false;
  // Built at least once; the first build of a kinematic body puts it on the list of bodies whose
  // first touches are looked for before the next step.
  bool ever_built = false;
  bool fresh = false;
  // Told of a change (a setting, a shape, a move, a layer) since the last check; `inbox` is the
  // physics system's list of such entries.
  bool heard = false;
  std::vector<BodyEntry*>* inbox = nullptr;
};

/// Puts an entry on its system's list of entries to check at the next step.
inline void announce(BodyEntry& e) {
  if (e.heard || !e.inbox) return;
  e.heard = true;
  e.inbox->push_back(&e);
}

}  // namespace platform
