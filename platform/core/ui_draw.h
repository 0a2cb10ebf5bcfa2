// What the interface hands the renderer each frame: screen-space quads, back to front.
#pragma once

#include <vector>

#include "platform/core/math.h"

namespace platform {

/// One quad in screen pixels (x to the right, y up, origin bottom left).
struct UiQuad {
  Vec2 min{}, max{};
  Vec2 uv_min{0, 0}, uv_max{1, 1};  // uv (0,0) is the image's top left
  Color color{};
  int texture = -1;  // a TextureBank id, or -1 for a solid colour
};

struct UiDrawList {
  std::vector<UiQuad> quads;
  void clear() { quads.clear(); }
};

}  // namespace platform
