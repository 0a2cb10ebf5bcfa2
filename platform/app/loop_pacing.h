// How the window loop paces itself: whether a pass runs a world frame and draws, how long it
// waits for events first, and the frame time it hands the world. No SDL here, so that the
// decisions are tested headless.
#pragma once

namespace platform {

/// What one pass of the window loop does once its events are handled.
struct LoopPass {
  bool frame = false;  // runs one world frame of `dt` seconds
  bool draw = false;   // draws the picture and shows it
  float dt = 0;
};

class LoopPacing {
 public:
  /// How long a paused loop sleeps waiting for an event before it looks again, in milliseconds.
  static constexpr int kPausedWaitMs = 100;
  /// The frame time of the loop's first frame, before there is a frame to measure from.
  static constexpr float kFirstFrame = 1.0f / 60.0f;

  /// Makes the pacing of one loop; paused passes wait up to `paused_wait_ms` for an event (0 only
  /// looks).
  explicit LoopPacing(int paused_wait_ms = kPausedWaitMs);
  /// How long the next pass waits for its first event, in milliseconds: not at all while the game
  /// runs, up to the paused wait while it is paused.
  int event_wait_ms(bool paused) const;
  /// Decides the pass at `now` (seconds on a steady clock), called once its events are handled.
  /// Running: a frame of the time since the last frame, and a drawing. Paused: no frame, and a
  /// drawing only when the window asked to be drawn again (shown, uncovered or resized). The first
  /// frame after a pause is as long as the last one before it, never as long as the pause.
  LoopPass next(double now, bool paused, bool redraw_asked);

 private:
  int paused_wait_ms_;
  double last_frame_at_ = 0;
  float last_dt_ = kFirstFrame;
  bool ran_frame_ = false;  // the pass before this one ran a frame
};

}  // namespace platform
