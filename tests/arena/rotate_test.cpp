/*
 * Checks that rotate turns an object by the same angle in each frame about the world's y axis,
 * however long the frame took.
 */
#include <gtest/gtest.h>

#include "arena/rotate.h"
#include "platform/core/world.h"

using namespace platform;

TEST(Rotate, TurnsByAFixedAmountAboutTheWorldAxisEveryFrameWhateverTheFrameTime) {
  World world;
  auto& obj = world.create_object("Spinner");
  obj.transform().set_euler_angles({90, 0, 0});  // tilted so that its own y is not the world's
  auto& spin = obj.add<rotate>();
  spin.XSpeed = 0;
  spin.ZSpeed = 0;
  spin.YSpeed = 10;
  const float frame_times[] = {0.01f, 0.2f, 0.05f};
  for (int i = 0; i < 3; ++i) {
    world.frame(frame_times[i]);
    // The turn stands left of the tilt, which makes it about the world axis; after frame 2 it is
    // 20 degrees.
    const Quat expected = Quat::angle_axis(10.0f * (i + 1), Vec3::up()) * Quat::euler(90, 0, 0);
    EXPECT_LT(angle_between(obj.transform().rotation(), expected), 0.01f) << "after frame " << i + 1;
  }
}
