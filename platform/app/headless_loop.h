// The headless main loop: frames at a fixed frame time, no window, no sound.
#pragma once

#include <functional>

namespace platform {

class World;

/// Runs up to `frames` frames of `frame_time` seconds; stops early when `done` returns true.
/// Returns the number of frames run.
int run_headless(World& world, int frames, float frame_time, const std::function<bool()>& done = {});

}  // namespace platform
