#include "platform/app/loop_pacing.h"

#include <algorithm>

namespace platform {

LoopPacing::LoopPacing(int paused_wait_ms) : paused_wait_ms_(std::max(paused_wait_ms, 0)) {}

int LoopPacing::event_wait_ms(bool paused) const { return paused ? paused_wait_ms_ : 0; }

LoopPass LoopPacing::next(double now, bool paused, bool redraw_asked) {
  if (paused) {
    ran_frame_ = false;
    return LoopPass{false, redraw_asked, 0};
  }
  // Only the time between two frames that follow each other is measured, so the length of a
  // pause never becomes a frame.
  if (ran_frame_) last_dt_ = static_cast<float>(std::max(now - last_frame_at_, 0.0));
  last_frame_at_ = now;
  ran_frame_ = true;
  return LoopPass{true, true, last_dt_};
}

}  // namespace platform
