#include "platform/app/safe_area.h"

#include <SDL2/SDL.h>

#include <algorithm>

namespace platform {

// On a phone, SDL 2 keeps a portrait window clear of the notch itself, so this is mostly the
// system's bars; the desktop has none.
SafeInsets system_safe_insets(SDL_Window* window, Vec2 drawable, Vec2 points) {
#ifdef __ANDROID__
  SDL_Rect usable;
  int x = 0, y = 0, w = 0, h = 0;
  if (SDL_GetDisplayUsableBounds(SDL_GetWindowDisplayIndex(window), &usable) != 0) return {};
  SDL_GetWindowPosition(window, &x, &y);
  SDL_GetWindowSize(window, &w, &h);
  const float sx = points.x > 0 ? drawable.x / points.x : 1, sy = points.y > 0 ? drawable.y / points.y : 1;
  SafeInsets in;
  in.left = std::max(0, usable.x - x) * sx;
  in.top = std::max(0, usable.y - y) * sy;
  in.right = std::max(0, (x + w) - (usable.x + usable.w)) * sx;
  in.bottom = std::max(0, (y + h) - (usable.y + usable.h)) * sy;
  return in;
#else
  (void)window;
  (void)drawable;
  (void)points;
  return {};
#endif
}

}  // namespace platform
