// Timed routines written as C++20 coroutines.
//
//   platform::Routine Blink(Tile& tile) {
//     for (int i = 0; i < 7; ++i) {
//       tile.Flip();
//       co_await platform::wait_seconds{0.5f};
//     }
//   }
//   component.start_routine(Blink(tile));
//
// The world resumes a routine in the routine phase of the frame in which its wait is over. A
// routine ends, running nothing further, when its component is destroyed or its object is hidden.
#pragma once

#include <exception>
#include <utility>

#include "platform/core/coroutine.h"

namespace platform {

/// A timed routine; start it with Component::start_routine.
struct Routine {
  struct promise_type {
    double wake_time = 0;         // game time at which the routine may resume
    bool waits_for_frame = false; // resume in the next frame's routine phase
    Routine get_return_object() { return Routine{std::coroutine_handle<promise_type>::from_promise(*this)}; }
    std::suspend_always initial_suspend() noexcept { return {}; }
    std::suspend_always final_suspend() noexcept { return {}; }
    void return_void() {}
    void unhandled_exception() { std::terminate(); }
  };

  Routine() = default;
  explicit Routine(std::coroutine_handle<promise_type> h) : handle(h) {}
  Routine(Routine&& o) noexcept : handle(std::exchange(o.handle, {})) {}
  Routine& operator=(Routine&& o) noexcept {
    if (this != &o) {
      if (handle) handle.destroy();
      handle = std::exchange(o.handle, {});
    }
    return *this;
  }
  Routine(const Routine&) = delete;
  Routine& operator=(const Routine&) = delete;
  ~Routine() {
    if (handle) handle.destroy();
  }

  /// Hands the coroutine over to the scheduler.
  std::coroutine_handle<promise_type> release() { return std::exchange(handle, {}); }

  std::coroutine_handle<promise_type> handle;
};

/// The game time that waits count; set by the world before it resumes routines.
double routine_clock();
void set_routine_clock(double now);

/// Waits `seconds` of game time; zero or less waits one frame.
struct wait_seconds {
  float seconds;
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept {
    h.promise().wake_time = routine_clock() + seconds;
    h.promise().waits_for_frame = true;
  }
  void await_resume() const noexcept {}
};

/// Waits until the next frame.
struct next_frame {
  bool await_ready() const noexcept { return false; }
  void await_suspend(std::coroutine_handle<Routine::promise_type> h) const noexcept {
    h.promise().wake_time = routine_clock();
    h.promise().waits_for_frame = true;
  }
  void await_resume() const noexcept {}
};

}  // namespace platform
