#include "platform/app/safe_area.h"

#include <emscripten.h>

#include <algorithm>
#include <cmath>

namespace platform {

namespace {
// The page (web/index.html) reads CSS env(safe-area-inset-*) and turns them into the canvas's
// pixels; a page without that function, or one that answers nonsense, gives no insets.
EM_JS(void, page_safe_insets, (float* out), {
  var v = Module.tilefallSafeInsets ? Module.tilefallSafeInsets() : null;
  for (var i = 0; i < 4; ++i) HEAPF32[(out >> 2) + i] = v && isFinite(v[i]) ? Number(v[i]) : 0;
});

float inset(float v, float most) { return std::isfinite(v) ? std::clamp(v, 0.0f, std::max(0.0f, most)) : 0.0f; }
}  // namespace

SafeInsets system_safe_insets(SDL_Window*, Vec2 drawable, Vec2) {
  float v[4] = {0, 0, 0, 0};
  page_safe_insets(v);
  // An inset never covers more than half of its side, whatever the page says.
  return {inset(v[0], drawable.x / 2), inset(v[1], drawable.y / 2), inset(v[2], drawable.x / 2),
          inset(v[3], drawable.y / 2)};
}

}  // namespace platform
