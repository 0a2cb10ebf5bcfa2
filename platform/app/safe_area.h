// What the system says of the screen's safe area, the part of the window that its bars, cut-outs
// and rounded corners leave free. One backend per build: SDL's display bounds on a phone and none on
// the desktop (safe_area_sdl.cpp), the page's CSS insets in a browser (safe_area_web.cpp).
#pragma once

#include "platform/core/input.h"

struct SDL_Window;

namespace platform {

/// The window's safe-area insets in drawable pixels, asked once a frame; `drawable` and `points`
/// are the window's size in pixels and in screen points.
SafeInsets system_safe_insets(SDL_Window* window, Vec2 drawable, Vec2 points);

}  // namespace platform
