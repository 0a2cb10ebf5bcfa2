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

TEST(AppPause, ALostFocusHoldsTheGameUntilATapWhateverTheFocusAndTheBackgroundDo) {
  World world;
  AppPause pause(world);
  std::vector<bool> heard;
  pause.add_listener([&](bool paused) { heard.push_back(paused); });
  world.time().set_time_scale(0.5f);
  pause.pause_until_tap();
  EXPECT_TRUE(pause.waiting_for_tap());
  EXPECT_FALSE(pause.in_background()) << "the window draws on";
  pause.resume();  // the focus comes back
  pause.pause();   // and the window is minimised and restored
  pause.resume();
  EXPECT_TRUE(pause.paused()) << "only a tap goes on";
  EXPECT_EQ(world.time().time_scale(), 0.0f);
  pause.tap();
  EXPECT_FALSE(pause.paused());
  EXPECT_EQ(world.time().time_scale(), 0.5f);
  EXPECT_EQ(heard, (std::vector<bool>{true, false}));
}

TEST(AppPause, ATapEndsTheLostFocussPauseAndThePlayersButNotTheBackgroundNorAnAd) {
  enum class Other { None, Background, Ad };
  const struct {
    const char* name;
    bool player, focus;
    Other other;
    bool paused_after;
  } cases[] = {
      {"the player's pause", true, false, Other::None, false},
      {"the lost focus's pause", false, true, Other::None, false},
      {"both, heard as one resume", true, true, Other::None, false},
      {"the player's under the background", true, false, Other::Background, true},
      {"the lost focus's under an ad", false, true, Other::Ad, true},
      {"nothing that waits for a tap", false, false, Other::None, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    World world;
    AppPause pause(world);
    int resumes = 0;
    pause.add_listener([&](bool paused) { resumes += paused ? 0 : 1; });
    if (c.player) pause.pause_for_player();
    if (c.focus) pause.pause_until_tap();
    if (c.other == Other::Background) pause.pause();
    if (c.other == Other::Ad) pause.cover();
    pause.tap();
    EXPECT_FALSE(pause.paused_by_player());
    EXPECT_FALSE(pause.waiting_for_tap());
    EXPECT_EQ(pause.paused(), c.paused_after);
    EXPECT_EQ(pause.in_background(), c.other == Other::Background);
    EXPECT_EQ(pause.covered(), c.other == Other::Ad);
    EXPECT_EQ(resumes, (c.player || c.focus) && !c.paused_after ? 1 : 0);
  }
}

TEST(AppPause, APressOfTheWorldsPointerIsATapWhenThePauseIsTheWorldsOwn) {
  World world;
  auto& pause = world.add_system<AppPause>(world);
  pause.pause_until_tap();
  world.frame(0.02f);
  EXPECT_TRUE(pause.paused()) << "no press yet";
  world.input().queue(PointerEvent{PointerEvent::Kind::Down, {300, 500}});
  world.frame(0.02f);
  EXPECT_FALSE(pause.paused());
  world.input().queue(PointerEvent{PointerEvent::Kind::Up, {300, 500}});
  world.frame(0.02f);
  EXPECT_NEAR(world.time().now(), 0.02, 1e-6) << "time runs again from the frame after the press";
}

TEST(AppPause, AnAdComingDownOverAGameStillPausedIsHeardSoThatItsSignCanGoUp) {
  World world;
  AppPause pause(world);
  std::vector<bool> shown;
  pause.add_listener([&](bool) { shown.push_back(pause.shown()); });
  pause.cover();
  pause.pause_until_tap();  // the window loses the focus while the ad is up: no sign under the ad
  EXPECT_FALSE(pause.shown());
  pause.uncover();
  EXPECT_TRUE(pause.paused());
  EXPECT_TRUE(pause.shown());
  pause.tap();
  EXPECT_EQ(shown, (std::vector<bool>{false, true, false}));
}
