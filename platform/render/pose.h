// The offset that the procedural animations lay over an object's resting local pose.
#pragma once

#include "platform/core/math.h"

namespace platform::render {

/// Applied to a resting local pose: the scale and the turn act about the parent's origin, then
/// the shift is added; `pivot_turn` turns the object about its own position.
struct PoseOffset {
  Vec3 shift{};
  Quat turn{};
  Vec3 scale = Vec3::one();
  Quat pivot_turn{};

  bool is_rest() const {
    return shift == Vec3::zero() && turn == Quat::identity() && scale == Vec3::one() && pivot_turn == Quat::identity();
  }
};

}  // namespace platform::render
