#include <gtest/gtest.h>

#include <vector>

#include "platform/app/app_pause.h"
#include "platform/core/world.h"

using namespace platform;

TEST(AppPause, StopsGameTimeAndGivesBackTheScaleItHad) {
  World world;
  AppPause pause(world);
  std::vector<bool> heard;
  pause.add_listener([&](bool paused) { heard.push_back(paused); });
  world.time().set_time_scale(0.5f);
  pause.pause();
  pause.pause();  // a second loss of focus changes nothing
  const double before = world.time().now();
  world.frame(0.1f);
  EXPECT_EQ(world.time().now(), before);
  pause.resume();
  pause.resume();
  EXPECT_EQ(world.time().time_scale(), 0.5f);
  world.frame(0.1f);
  EXPECT_NEAR(world.time().now() - before, 0.05, 1e-6);
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

TEST(AppPause, ThePlayersPauseAndTheBackgroundEachHoldTheGameUntilBothAreGone) {
  World world;
  AppPause pause(world);
  std::vector<bool> heard;
  pause.add_listener([&](bool paused) { heard.push_back(paused); });
  world.time().set_time_scale(0.5f);
  pause.pause_for_player();
  pause.pause();  // then the phone goes to the background
  EXPECT_TRUE(pause.in_background());
  pause.resume();  // and comes back: the player's pause stays
  EXPECT_TRUE(pause.paused());
  EXPECT_FALSE(pause.in_background());
  EXPECT_EQ(world.time().time_scale(), 0.0f);
  pause.pause();
  pause.resume_for_player();  // the player goes on while the app is still away
  EXPECT_TRUE(pause.paused());
  pause.resume();
  EXPECT_FALSE(pause.paused());
  EXPECT_EQ(world.time().time_scale(), 0.5f);
  EXPECT_EQ(heard, (std::vector<bool>{true, false})) << "one pause and one resume, heard once each";
}
