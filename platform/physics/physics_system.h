// The physics service: a Bullet world that follows the scene.
//
// Install it once with world.add_system<PhysicsSystem>(). Each physics step it
//   1. brings bodies up to date with their components (added, removed, hidden, reshaped),
//   2. moves bodies whose transforms game code moved,
//   3. steps the simulation by exactly the fixed step,
//   4. writes moved dynamic bodies back to their transforms,
//   5. hands every contact that began in this step to both sides, one after another.
// After the frame steps it builds the bodies added during the frame and notes what the new
// kinematic ones touch where they were put. The next step hands out those touches it no longer
// finds, as begun contacts; when the next frame has no step, its end does. So a bullet spawned
// inside a body and moved off or destroyed before any step sees it there still touches it, once.
// Steps 1 and 2 look only at bodies told of a change: a collider's or a body's setters (and a
// tool's writes to their fields) tell their body, and the world lists the objects that moved or
// changed layer; a body nobody touched costs nothing there.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>

#include "platform/core/layers.h"
#include "platform/core/math.h"
#include "platform/core/system.h"

namespace platform {

class Collider;
class RigidBody;

/// The nearest thing a ray struck.
struct RayHit {
  Vec3 point{};
  Vec3 normal{};
  float distance = 0;
  /// The object that owns the struck body (the RigidBody's object, or a static collider's).
  GameObject* object = nullptr;
};

class PhysicsSystem : public System {
 public:
  PhysicsSystem();
  ~PhysicsSystem() override;

  void physics_step(World& world, float dt) override;
  /// After the frame steps: hands out touches noted in a frame without a step since, then builds the
  /// bodies added during the frame and notes what the new kinematic ones touch.
  void frame(World& world, float dt) override;
  void object_removed(World& world, GameObject& object) override;

  /// The nearest body struck by a ray from `origin` along `direction` within `max_distance`,
  /// among bodies whose object's layer is in `mask`; none for a zero direction or distance.
  std::optional<RayHit> raycast(Vec3 origin, Vec3 direction, float max_distance, LayerMask mask);

  /// Whether bodies on two layers touch at all (every pair does until told otherwise).
  bool layers_collide(int a, int b) const;
  void set_layers_collide(int a, int b, bool collide);

  /// Gravity in world units per second squared; (0, -9.81, 0) to start with.
  Vec3 gravity() const;
  void set_gravity(Vec3 gravity);

  /// Bodies in the simulation, for tools and tests.
  std::size_t body_count() const;
  /// How many times a body has been looked at for changes since the start: a body nobody
  /// changed, moved or relayered is not looked at. For tests and tools.
  std::uint64_t bodies_checked() const;
  /// How many Bullet bodies and shapes were made in the memory of removed ones since the start
  /// (a removed body's memory is kept for the next of its kind). For tests and tools.
  std::uint64_t parts_reused() const;
  /// Whether a removed body's memory is kept for the next of its kind (on to start with); with it
  /// off every body comes from the heap, as tests that compare the two need.
  void set_keeps_removed_parts(bool keep);

  // Called by the components; they do nothing without a physics system.
  void add_collider(Collider& collider);
  void remove_collider(Collider& collider);
  void add_body(RigidBody& body);
  void remove_body(RigidBody& body);

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform
