// Random points that bots and rain drops aim for.
#pragma once

#include "platform/core/math.h"
#include "platform/core/random.h"

namespace arena {

/// A point within `radius` of `centre` across the floor, raised by five times the distance drawn:
/// the rule that both the spare walker and the rain drops use for their next spot.
inline platform::Vec3 RandomRaisedPoint(platform::Random& random, platform::Vec3 centre, float radius) {
  const platform::Vec3 u = random.unit_vector();
  const float r = random.range(0.0f, radius);
  return {centre.x + u.x * r, centre.y + 5 * r, centre.z + u.z * r};
}

}  // namespace arena
