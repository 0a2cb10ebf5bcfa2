// What a component hears when its object's body begins touching another.
#pragma once

#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace platform {

class GameObject;

struct Contact {
  /// The other side's object (readable even if it was destroyed earlier in this frame).
  GameObject* other = nullptr;
  Handle<GameObject> other_handle;
  Vec3 point{};
  Vec3 normal{};
  /// Whether the other body is a trigger that only reports touches.
  bool other_is_trigger = false;
};

}  // namespace platform
