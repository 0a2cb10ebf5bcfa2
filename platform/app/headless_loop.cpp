/*
 * Asks done before each frame, so a condition already met runs no frame and returns 0.
 */
#include "platform/app/headless_loop.h"

#include "platform/core/world.h"

namespace platform {

int run_headless(World& world, int frames, float frame_time, const std::function<bool()>& done) {
  int n = 0;
  for (; n < frames; ++n) {
    if (done && done()) break;
    world.frame(frame_time);
  }
  return n;
}

}  // namespace platform
