#include "platform/app/main_loop.h"

#include <cstdlib>

namespace platform {

bool window_possible() {
  const char* x11 = std::getenv("DISPLAY");
  const char* wayland = std::getenv("WAYLAND_DISPLAY");
  return (x11 && *x11) || (wayland && *wayland);
}

bool loop_may_wait() { return true; }

void run_main_loop(std::function<bool()> pass, std::function<void()> done) {
  while (pass()) {
  }
  if (done) done();
}

}  // namespace platform
