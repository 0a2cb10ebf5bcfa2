#include "platform/app/main_loop.h"

#include <emscripten.h>

#include <memory>
#include <utility>

namespace platform {

namespace {
// The loop that the page drives; it outlives the call that started it, which never returns.
struct PageLoop {
  std::function<bool()> pass;
  std::function<void()> done;
  bool over = false;
  double passes = 0;
};

void one_pass(void* arg) {
  auto* loop = static_cast<PageLoop*>(arg);
  // A pass that ends the loop is the last one the page runs: nothing may touch the world after
  // `done`, however the browser schedules the frame that was already asked for.
  if (loop->over) return;
  const double began = emscripten_get_now();
  const bool more = loop->pass();
  // What the page may read of the loop (web/index.html): how many passes have run, and how long
  // the last ones took on the page's thread, in milliseconds (at most the last 600).
  EM_ASM({
    Module.tilefallPasses = $0;
    var times = Module.tilefallPassMs || (Module.tilefallPassMs = []);
    times.push($1);
    if (times.length > 600) times.shift();
  }, ++loop->passes, emscripten_get_now() - began);
  if (more) return;
  loop->over = true;
  emscripten_cancel_main_loop();
  if (loop->done) loop->done();
}
}  // namespace

bool window_possible() { return true; }

bool loop_may_wait() { return false; }

void run_main_loop(std::function<bool()> pass, std::function<void()> done) {
  // Kept for the page's whole life: the browser may still hold a frame for it after the loop ends.
  auto* loop = new PageLoop{std::move(pass), std::move(done)};
  // 0 frames per second: the browser's own animation frames, which follow the display and stop
  // while the page is hidden. Simulating an endless loop keeps the caller's stack in place.
  emscripten_set_main_loop_arg(one_pass, loop, 0, 1);
}

}  // namespace platform
