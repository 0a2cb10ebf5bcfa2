// One paint rain drop: falls, paints what it lands on, and jumps back up to fall again.
#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace platform {
class Transform;
namespace render {
class MeshRenderer;
class PaintDecal;
}  // namespace render
}  // namespace platform

/// A drop with a renderer, a rigid body, a collider and a paint decal. Every contact sends it up
/// to height 15 at a random spot near where it landed.
class RainScript : public platform::Component {
  TILEFALL_COMPONENT(RainScript)
 public:
  /// The drop's own renderer, taken before its first frame.
  platform::Handle<platform::render::MeshRenderer> renderer;
  /// The floor object whose local scale bounds each jump.
  platform::Handle<platform::Transform> Map;
  /// The drop's own paint decal, taken before its first frame.
  platform::Handle<platform::render::PaintDecal> paintDecal;
  /// The drop's colour; its mark is this colour, fully opaque.
  platform::Color rainColor;
  /// Below this height a drop has left the arena for good and is put back above the floor.
  float FallLimit = -20;

  /// A random point around the drop: up to `radius` away in x and z, 5 x that distance higher.
  platform::Vec3 RandomSphereInPoint(float radius);

  /// The height a jump or a put-back sends a drop to.
  static constexpr float kJumpHeight = 15;

  void describe(platform::FieldVisitor& v) override;

 protected:
  void on_first_frame() override;
  void on_frame() override;
  void on_contact(const platform::Contact& contact) override;

 private:
  void PutBackAboveFloor();
};
