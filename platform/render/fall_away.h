// Objects that do not vanish when they are removed: a copy drops, tumbles and fades away.
#pragma once

#include "platform/core/component.h"

namespace platform::render {

/// On an object with a mesh renderer. When the object is destroyed while it shows (not by a
/// scene load), the render system goes on drawing a copy of its mesh for `seconds`: it falls
/// from where the object was under `gravity`, turns about an axis of its own at `spin` degrees a
/// second and fades out over the second half (a box turns see-through; other meshes, which are
/// drawn solid, shrink away). The copy is only drawn: it has no collider, takes no paint and
/// touches nothing in the world.
class FallAway : public Component {
  TILEFALL_COMPONENT(FallAway)
 public:
  float seconds = 0.9f;
  float gravity = 14.0f;  // units per second per second
  float spin = 200.0f;    // degrees per second

  void describe(FieldVisitor& v) override;

 protected:
  void on_destroyed() override;
};

}  // namespace platform::render
