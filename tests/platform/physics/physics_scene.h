// A tiny physics scene for the tests: a world with the physics service and helpers that build
// boxes, balls and capsules in one line.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "platform/core/contact.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigid_body.h"

namespace physics_test {

using namespace platform;

/// Runs frames of exactly one physics step each.
inline constexpr float kStep = 0.02f;

struct Scene {
  World world;
  PhysicsSystem& physics = world.add_system<PhysicsSystem>();

  Scene() { world.time().set_fixed_delta(kStep); }

  void frames(int n) {
    for (int i = 0; i < n; ++i) world.frame(kStep);
  }

  GameObject& box(std::string name, Vec3 position, Vec3 size, std::string_view layer = "Default") {
    GameObject& o = world.create_object(std::move(name));
    o.set_layer(layer);
    o.transform().set_position(position);
    o.add<BoxCollider>().set_size(size);
    return o;
  }

  GameObject& ball(std::string name, Vec3 position, float radius = 0.5f, std::string_view layer = "Default") {
    GameObject& o = world.create_object(std::move(name));
    o.set_layer(layer);
    o.transform().set_position(position);
    o.add<SphereCollider>().set_radius(radius);
    o.add<RigidBody>();
    return o;
  }
};

/// Writes down every contact its object hears, and whether the frame steps had run yet.
class ContactRecorder : public Component {
  TILEFALL_COMPONENT(ContactRecorder)
 public:
  struct Heard {
    std::string other_name;
    int other_layer = 0;
    std::uint64_t frame = 0;
    bool before_frame_step = false;
    ObjectHandle other;
  };
  /// Shared, so that a test can still read it after the recorder's object is gone.
  std::shared_ptr<std::vector<Heard>> heard = std::make_shared<std::vector<Heard>>();

 protected:
  void on_frame() override { last_frame_step_ = world().time().frame(); }
  void on_contact(const Contact& c) override {
    heard->push_back({c.other->name(), c.other->layer(), world().time().frame(),
                     last_frame_step_ < world().time().frame(), c.other_handle});
  }

 private:
  std::uint64_t last_frame_step_ = 0;
};

/// Destroys the other side of every contact.
class Smasher : public Component {
  TILEFALL_COMPONENT(Smasher)

 protected:
  void on_contact(const Contact& c) override { world().destroy(c.other); }
};

}  // namespace physics_test
