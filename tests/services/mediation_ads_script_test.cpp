// The mediation controller: the service started with the key, an interstitial kept loading, the
// rewarded video that starts a battle, and handlers that go with their scene.
#include <gtest/gtest.h>

#include "tests/services/ads_fixture.h"

using ads_test::AdsWorld;
using platform::ads::FullScreenKind;

namespace {

// "Main" loaded and its first interstitial and rewarded video answered.
struct Menu : AdsWorld {
  explicit Menu(platform::ads::SimulatedAdsConfig config = ads_test::Manual()) : AdsWorld(config) {
    world.load_scene("Main");
    Frames(25);  // past the half second
    Answer();
  }
  MediationAdsScript& Script() { return *MediationAdsScript::instance.in(world); }
  // The start button's order: the interstitial (if any), then the battle.
  void StartBattle() {
    world.run_between_frames([this] {
      Script().ShowFullScreen();
      world.load_scene("SampleScene");
    });
  }
};

}  // namespace

TEST(MediationAdsScript, WhenCreatedItStartsTheServiceAndHalfASecondLaterAsksForAnInterstitial) {
  AdsWorld a;
  a.world.load_scene("Main");
  ASSERT_NE(MediationAdsScript::instance.in(a.world), nullptr);
  EXPECT_TRUE(a.service.initialized());
  EXPECT_EQ(MediationAdsScript::instance.in(a.world)->Android_Id, platform::ads::AdIdentifiers{}.mediation_app_key);
  EXPECT_EQ(a.Count("initialize"), 1);
  a.Frames(24);  // 0.48 s
  EXPECT_EQ(a.Count("load_interstitial"), 0);
  a.Frames(1);
  EXPECT_EQ(a.Count("load_interstitial"), 1);
}

TEST(MediationAdsScript, ABattleStartsWithOrWithoutAReadyInterstitial) {
  for (bool ready : {true, false}) {
    SCOPED_TRACE(ready ? "ready" : "not ready");
    platform::ads::SimulatedAdsConfig config = ads_test::Manual();
    if (!ready) config.loads = platform::ads::SimulatedAdsConfig::Loads::Never;
    Menu m(config);
    EXPECT_EQ(m.service.interstitial_loaded(), ready);
    const int loads = m.Count("load_interstitial");
    m.StartBattle();
    EXPECT_EQ(m.world.scene_name(), "SampleScene");
    EXPECT_EQ(m.service.full_screen() == FullScreenKind::Interstitial, ready);
    EXPECT_EQ(m.Count("show_interstitial"), ready ? 1 : 0);
    // With an ad ready, the next load waits for the shown notification and half a second more, so
    // the count has not moved yet. Without one, ShowFullScreen() asks for a load immediately.
    EXPECT_EQ(m.Count("load_interstitial"), ready ? loads : loads + 1) << "without one, a load is asked for";
    // 60 frames are 1.2 s, long enough for the delayed load to fall due after the menu has gone.
    m.Frames(60);
    EXPECT_EQ(m.world.scene_name(), "SampleScene");
  }
}

TEST(MediationAdsScript, HalfASecondAfterAnInterstitialIsShownTheNextIsRequested) {
  Menu m;
  const int loads = m.Count("load_interstitial");
  m.Script().ShowFullScreen();
  m.Frames(1);  // the service tells that it was shown
  EXPECT_EQ(m.Count("interstitial_shown"), 1);
  // The delay runs from the notification, not from the call: 24 frames are 0.48 s and the 25th
  // reaches the half second.
  m.Frames(24);
  EXPECT_EQ(m.Count("load_interstitial"), loads);
  m.Frames(1);
  EXPECT_EQ(m.Count("load_interstitial"), loads + 1);
  // Two more seconds without another request show that the delay fires once and does not repeat.
  m.Frames(100);
  EXPECT_EQ(m.Count("load_interstitial"), loads + 1);
}

TEST(MediationAdsScript, EnablingItAgainAndAgainLeavesOneHandlerForEachNotification) {
  Menu m;
  // If disabling left the handlers attached, three rounds would end with four of each instead of
  // one.
  for (int i = 0; i < 3; ++i) {
    m.Script().set_enabled(false);
    m.Script().set_enabled(true);
  }
  EXPECT_EQ(m.service.interstitial_shown().attached(), 1u);
  EXPECT_EQ(m.service.rewarded_video_closed().attached(), 1u);
  const int loads = m.Count("load_interstitial");
  m.Script().ShowFullScreen();
  // One frame for the notification and 25 for the delay. A handler attached twice would show up
  // here as more than one extra load.
  m.Frames(26);
  EXPECT_EQ(m.Count("load_interstitial"), loads + 1);
}

TEST(MediationAdsScript, ClosingARewardedVideoLoadsAnInterstitialAndTheBattleEvenFromTheMenu) {
  Menu m;
  ASSERT_TRUE(m.service.rewarded_video_loaded());
  const int loads = m.Count("load_interstitial");
  m.Script().ShowReward();
  EXPECT_EQ(m.service.full_screen(), FullScreenKind::RewardedVideo);
  m.Frames(10);
  EXPECT_EQ(m.world.scene_name(), "Main") << "the battle waits until the video is closed";
  // Closing only queues the notification; the handler runs in the next frame, where it both asks
  // for an interstitial and changes the scene.
  m.service.close_full_screen();
  m.Frames(1);
  EXPECT_EQ(m.world.scene_name(), "SampleScene");
  EXPECT_EQ(m.Count("load_interstitial"), loads + 1);
}

TEST(MediationAdsScript, ShowRewardDoesNotAskFirstWhetherAVideoIsAvailable) {
  // With the ads off there is no video to show and so none to close, which is why the scene stays
  // "Main" although the show call was made.
  Menu m(platform::ads::SimulatedAdsConfig::of(platform::ads::AdsMode::Off, platform::ads::SimulatedAdsConfig::Clock::Manual));
  m.Script().ShowReward();
  m.Frames(5);
  EXPECT_EQ(m.Count("is_rewarded_video_available"), 0);
  EXPECT_EQ(m.Count("show_rewarded_video"), 1);
  EXPECT_FALSE(m.service.full_screen());
  EXPECT_EQ(m.world.scene_name(), "Main");
}

TEST(MediationAdsScript, ANotificationThatComesAfterItsSceneHasGoneReachesNothing) {
  Menu m;
  // The rewarded video is on screen when the scene changes under it; then it is closed, and an
  // interstitial shown from the battle reports its success.
  m.Script().ShowReward();
  m.world.load_scene("SampleScene");
  EXPECT_EQ(MediationAdsScript::instance.in(m.world), nullptr);
  EXPECT_EQ(m.service.interstitial_shown().attached(), 0u);
  EXPECT_EQ(m.service.rewarded_video_closed().attached(), 0u);
  const auto scenes = m.Scenes();
  const int loads = m.Count("load_interstitial");
  m.service.close_full_screen();
  m.Frames(1);
  m.service.show_interstitial();
  m.Frames(60);
  EXPECT_EQ(m.Count("rewarded_video_closed"), 1);
  EXPECT_EQ(m.Count("interstitial_shown"), 1);
  EXPECT_EQ(m.Scenes(), scenes) << "no battle is started for a menu that is gone";
  EXPECT_EQ(m.Count("load_interstitial"), loads);
}

TEST(MediationAdsScript, EachLoadOfItsSceneStartsTheServiceAgainAndSchedulesAnotherLoad) {
  Menu m;
  m.world.load_scene("SampleScene");
  m.world.load_scene("Main");
  // Counted after the reload but before any frame, so the one extra load belongs to the new
  // script's own half second.
  const int loads = m.Count("load_interstitial");
  m.Frames(25);
  EXPECT_EQ(m.Count("initialize"), 2);
  EXPECT_EQ(m.Count("load_interstitial"), loads + 1);
  // The first script took its handler away with it; otherwise the second load of "Main" would make
  // this 2.
  EXPECT_EQ(m.service.interstitial_shown().attached(), 1u);
}
