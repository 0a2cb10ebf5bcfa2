// Who drives the window loop's passes: on the desktop the loop itself, in a plain `while`; in the
// browser the page, one pass per animation frame, since a page that never returns to the browser
// freezes. The backend is chosen when the engine is built (main_loop_desktop.cpp or
// main_loop_web.cpp).
#pragma once

#include <functional>

namespace platform {

/// Whether a window can be opened: on the desktop when a display is named in the environment, in
/// the browser always (the page's canvas).
bool window_possible();

/// Whether a pass may sleep while it waits for events (a paused game on the desktop); never in the
/// browser, where nothing arrives until the pass returns.
bool loop_may_wait();

/// Runs `pass` until it returns false, then runs `done` once. On the desktop it returns after
/// `done`; in the browser it returns to the page at once and never comes back to its caller, whose
/// stack (and every object on it) stays as it is for the passes that follow.
void run_main_loop(std::function<bool()> pass, std::function<void()> done);

}  // namespace platform
