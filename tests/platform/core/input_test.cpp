/*
 * Feeds steering vectors to Input and checks what it reads back: short ones unchanged, long ones
 * scaled to length 1, and those without a usable direction as zero.
 */
#include <gtest/gtest.h>

#include <limits>

#include "platform/core/input.h"

using namespace platform;

TEST(Input, KeepsTheSteeringDirectionAndShortensItToLengthOne) {
  struct Case {
    Vec2 set, read;
  };
  const float inf = std::numeric_limits<float>::infinity();
  const Case cases[] = {
      {{0, 0}, {0, 0}},
      {{0.5f, -0.25f}, {0.5f, -0.25f}},  // shorter than 1: as given
      {{0, -1}, {0, -1}},
      {{3, 4}, {0.6f, 0.8f}},
      {{3e38f, 3e38f}, {0.7071068f, 0.7071068f}},  // too long to measure in float, still its direction
      {{inf, 0}, {0, 0}},                          // not a direction at all
      {{std::numeric_limits<float>::quiet_NaN(), 1}, {0, 0}},
  };
  for (const Case& c : cases) {
    Input input;
    // A non-zero start value, so a zero result shows that the bad input replaced it instead of
    // being ignored.
    input.set_steering({9, 9});
    input.set_steering(c.set);
    EXPECT_NEAR(input.steering().x, c.read.x, 1e-6f) << c.set.x << "," << c.set.y;
    EXPECT_NEAR(input.steering().y, c.read.y, 1e-6f) << c.set.x << "," << c.set.y;
    input.begin_frame();
    EXPECT_NEAR(input.steering().x, c.read.x, 1e-6f) << "a frame does not clear it";
  }
}
