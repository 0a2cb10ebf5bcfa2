#include <gtest/gtest.h>

#include <vector>

#include "platform/app/loop_pacing.h"

using namespace platform;

TEST(LoopPacing, RunsAndDrawsEveryPassWhileRunningAndWhilePausedDrawsOnlyWhenAsked) {
  struct Pass {
    double now;
    bool paused, redraw_asked;
    bool frame, draw;
    float dt;
  };
  const std::vector<Pass> passes = {
      {10.000, false, false, true, true, LoopPacing::kFirstFrame},  // nothing yet to measure from
      {10.020, false, false, true, true, 0.020f},
      {10.045, false, true, true, true, 0.025f},
      {10.050, true, false, false, false, 0},  // gone to the background
      {30.000, true, true, false, true, 0},    // uncovered: drawn again, still no frame
      {600.00, true, false, false, false, 0},
      {600.50, false, false, true, true, 0.025f},  // back: as long as the last frame, not the pause
      {600.51, false, false, true, true, 0.010f},
      {600.50, false, false, true, true, 0.0f},  // a clock that steps back makes no negative frame
  };
  LoopPacing pacing;
  for (std::size_t i = 0; i < passes.size(); ++i) {
    const Pass& p = passes[i];
    const LoopPass got = pacing.next(p.now, p.paused, p.redraw_asked);
    EXPECT_EQ(got.frame, p.frame) << "pass " << i;
    EXPECT_EQ(got.draw, p.draw) << "pass " << i;
    EXPECT_NEAR(got.dt, p.dt, 1e-5f) << "pass " << i;
  }
}

TEST(LoopPacing, WaitsForEventsOnlyWhilePaused) {
  struct Case {
    int paused_wait_ms;
    bool paused;
    int wait_ms;
  };
  const std::vector<Case> cases = {
      {LoopPacing::kPausedWaitMs, false, 0},
      {LoopPacing::kPausedWaitMs, true, LoopPacing::kPausedWaitMs},
      {250, true, 250},
      {0, true, 0},   // only looks, for a loop that must not sleep
      {-5, true, 0},  // a negative wait is none
  };
  for (const Case& c : cases)
    EXPECT_EQ(LoopPacing(c.paused_wait_ms).event_wait_ms(c.paused), c.wait_ms)
        << c.paused_wait_ms << (c.paused ? " paused" : " running");
  EXPECT_GT(LoopPacing::kPausedWaitMs, 0);
  EXPECT_EQ(LoopPacing().event_wait_ms(true), LoopPacing::kPausedWaitMs);
}
