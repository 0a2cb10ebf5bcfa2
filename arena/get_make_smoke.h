// One shrink stage of the arena.
#pragma once

#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace platform::render {
class MeshRenderer;
}

/// A shrink stage: the floor's new size and the tiles it takes away.
struct GetMakeSmoke {
  /// The floor's local scale for this stage; only x and z are used.
  platform::Vec3 ScalePos = platform::Vec3::one();
  /// The renderers of the tiles this stage removes, each on its tile's own object.
  std::vector<platform::Handle<platform::render::MeshRenderer>> Cubes;
};
