// The ads of the real menu scene, played with taps: the banner under the menu, the app-open ad of a
// later visit, the interstitial of the start button, and a menu-battle-menu loop with the ad
// service answering from its own thread.
#include <gtest/gtest.h>

#include <chrono>
#include <functional>
#include <memory>
#include <stdexcept>
#include <string>

#include "app/game_services.h"
#include "battle/in_game_manager.h"
#include "platform/ads/simulated_ads.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/settings.h"
#include "platform/core/world.h"
#include "platform/ui/ui_system.h"
#include "services/app_open_ad_manager.h"
#include "services/mediation_ads_script.h"
#include "tests/platform/core/recorded_events.h"

using namespace platform;
using platform::ads::FullScreenKind;
using platform::ads::SimulatedAdsConfig;

namespace {

// A path from the canvas down, as find_path takes it, not a bare object name.
const std::string kStart = "MenuCanvas/StartButton";

SimulatedAdsConfig Config(ads::AdsMode mode, SimulatedAdsConfig::Clock clock) { return SimulatedAdsConfig::of(mode, clock); }

// The game's world, headless and seeded, with the simulated ads configured by the test.
struct Game {
  // Declared before `ads`, because members are initialised in this order and the reference comes
  // from a system added to this world.
  World world;
  ads::SimulatedAds& ads;
  std::string errors;
  int listener;

  // The ads system goes in before install_game runs, and the tests expect the game to use this
  // one, with the mode and clock they chose.
  explicit Game(SimulatedAdsConfig config) : ads(world.add_system<ads::SimulatedAds>(world, config)) {
    set_log_quiet(true);
    world.random().reseed(5);
    world.set_settings(std::make_shared<SettingsStore>());
    tilefall::install_game(world, tilefall::ServiceChoice{false, false});
    listener = add_log_listener([this](LogLevel level, std::string_view line) {
      if (level == LogLevel::Error) errors += std::string(line) + "\n";
    });
  }
  // The listener holds `this`, so it has to go before the members do. The destructor's body runs
  // first, while `errors` still exists.
  ~Game() { remove_log_listener(listener); }

  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 50 + 0.5f); ++i) world.frame(0.02f);
  }
  // Frames until `done`; while a load waits for its answer each frame first waits for the
  // service's thread to make one due, so that the loop does not outrun it. False when nothing
  // comes within a generous time.
  bool RunUntil(const std::function<bool()>& done) {
    for (int i = 0; i < 1000 && !done(); ++i) {
      if (ads.waiting_answers() > 0 && !ads.wait_until_due(std::chrono::seconds(60))) return false;
      world.frame(0.02f);
    }
    return done();
  }
  // A tap on the middle of the object at `path` as the last frame laid it out.
  bool Tap(const std::string& path) {
    GameObject* o = world.find_path(path);
    if (!o) return false;
    const auto placed = world.system<ui::UiSystem>()->placement(*o);
    if (!placed) return false;
    world.input().queue(PointerEvent{PointerEvent::Kind::Down, placed->screen.center()});
    world.frame(0.02f);
    world.input().queue(PointerEvent{PointerEvent::Kind::Up, placed->screen.center()});
    world.frame(0.02f);
    return true;
  }
  // The game's app-open ad manager; the game always gives its world one.
  AppOpenAdManager& AppOpen() {
    AppOpenAdManager* manager = AppOpenAdManager::Instance(world);
    if (!manager) throw std::logic_error("the game's world has no app-open ad manager");
    return *manager;
  }
  int Count(const std::string& name) { return recorded::Count(world, "ads", name); }
};

}  // namespace

TEST(MainSceneAds, TheMenuKeepsABannerUnderItsButtonsAndTheNextVisitShowsTheAppOpenAdLoadedOnTheFirst) {
  Game g(Config(ads::AdsMode::Ok, SimulatedAdsConfig::Clock::Game));
  g.world.load_scene("Main");
  g.Run(0.1f);
  EXPECT_FALSE(g.ads.full_screen()) << "nothing is loaded yet on the first visit";
  g.Run(1.0f);
  ASSERT_EQ(g.ads.banners_on_screen().size(), 1u);
  const ui::Rect banner = g.ads.banners_on_screen()[0].screen;
  EXPECT_EQ(banner.min.y, 0);
  EXPECT_EQ(banner.size().x, g.world.input().screen_size().x);
  const auto start = g.world.system<ui::UiSystem>()->placement(*g.world.find_path(kStart));
  ASSERT_TRUE(start);
  EXPECT_GE(start->screen.min.y, banner.max.y) << "the start button stays clear of the banner";

  g.world.load_scene("SampleScene");
  g.Run(0.5f);
  EXPECT_TRUE(g.ads.banners_on_screen().empty()) << "the banner goes with the menu";
  g.world.load_scene("Main");
  g.Run(0.1f);
  EXPECT_EQ(g.ads.full_screen(), FullScreenKind::AppOpen);
  EXPECT_TRUE(g.AppOpen().isShowingAd);
  ASSERT_TRUE(g.Tap(kStart));
  EXPECT_FALSE(g.ads.full_screen()) << "the ad takes the tap and closes";
  g.Run(0.1f);
  EXPECT_FALSE(g.AppOpen().isShowingAd);
  EXPECT_EQ(g.world.scene_name(), "Main");
  EXPECT_EQ(g.errors, "");
}

TEST(MainSceneAds, TheStartButtonShowsAReadyInterstitialThatTheBattleWaitsUnderOrStartsTheBattleWithout) {
  struct Case {
    ads::AdsMode mode;
    bool interstitial;
  };
  for (const Case& c : {Case{ads::AdsMode::Ok, true}, Case{ads::AdsMode::Fail, false}, Case{ads::AdsMode::Off, false}}) {
    SCOPED_TRACE(std::string(ads::ads_mode_name(c.mode)));
    Game g(Config(c.mode, SimulatedAdsConfig::Clock::Game));
    g.world.load_scene("Main");
    g.Run(2.0f);
    ASSERT_TRUE(g.Tap(kStart));
    EXPECT_EQ(g.world.scene_name(), "SampleScene");
    EXPECT_EQ(g.ads.full_screen() == FullScreenKind::Interstitial, c.interstitial);
    EXPECT_EQ(g.Count("show_interstitial"), c.interstitial ? 1 : 0);
    g.Run(3.0f);
    ASSERT_NE(InGameManager::instance.in(g.world), nullptr);
    if (c.interstitial) {
      // The ad covers the whole screen: the battle waits under it, its clock and sound stopped,
      // and no "Paused" sign goes up beneath it.
      EXPECT_FALSE(InGameManager::instance.in(g.world)->GameStart) << "the battle waits under the ad";
      EXPECT_EQ(g.world.time().time_scale(), 0.0f);
      EXPECT_EQ(g.world.find("PausedOverlay", true), nullptr);
      const float waited = g.world.time().now();
      g.world.input().queue(PointerEvent{PointerEvent::Kind::Down, {540, 960}});
      g.world.frame(0.02f);
      g.world.input().queue(PointerEvent{PointerEvent::Kind::Up, {540, 960}});
      g.world.frame(0.02f);
      EXPECT_FALSE(g.ads.full_screen()) << "the tap closes the ad";
      EXPECT_FLOAT_EQ(g.world.time().now(), waited) << "no game time passed under the ad";
      g.Run(3.0f);
    }
    EXPECT_TRUE(InGameManager::instance.in(g.world)->GameStart) << "the battle goes on once no ad covers it";
    EXPECT_EQ(g.world.time().time_scale(), 1.0f);
    EXPECT_EQ(g.errors, "");
  }
}

TEST(MainSceneAds, ARewardedVideoClosedOnTheMenuStartsTheBattle) {
  Game g(Config(ads::AdsMode::Ok, SimulatedAdsConfig::Clock::Manual));
  g.world.load_scene("Main");
  g.Run(0.6f);
  g.ads.answer_now();
  g.Run(0.1f);
  ASSERT_NE(MediationAdsScript::instance.in(g.world), nullptr);
  g.world.run_between_frames([&] { MediationAdsScript::instance.in(g.world)->ShowReward(); });
  EXPECT_EQ(g.ads.full_screen(), FullScreenKind::RewardedVideo);
  g.world.input().queue(KeyEvent{"Escape", true});
  g.Run(0.1f);
  EXPECT_EQ(g.world.scene_name(), "SampleScene");
  EXPECT_EQ(g.errors, "");
}

TEST(MainSceneAds, AMenuBattleMenuLoopRunsWithTheServiceAnsweringFromItsOwnThread) {
  SimulatedAdsConfig config = Config(ads::AdsMode::Ok, SimulatedAdsConfig::Clock::Wall);
  config.delay = 0.05;
  Game g(config);
  for (int round = 0; round < 3; ++round) {
    SCOPED_TRACE(round);
    g.world.load_scene("Main");
    g.Run(0.1f);
    if (round > 0) {
      ASSERT_EQ(g.ads.full_screen(), FullScreenKind::AppOpen) << "the ad loaded on the visit before";
      g.world.input().queue(KeyEvent{"Escape", true});
      g.Run(0.1f);
    }
    ASSERT_TRUE(g.RunUntil([&] {
      return !g.ads.banners_on_screen().empty() && g.ads.interstitial_loaded() && g.ads.rewarded_video_loaded() &&
             g.AppOpen().IsAdAvailable();
    }));
    ASSERT_TRUE(g.Tap(kStart));
    EXPECT_EQ(g.world.scene_name(), "SampleScene");
    EXPECT_EQ(g.ads.full_screen(), FullScreenKind::Interstitial);
    g.world.input().queue(KeyEvent{"Escape", true});
    g.Run(2.0f);
    EXPECT_FALSE(g.ads.full_screen());
  }
  EXPECT_EQ(g.Count("show_interstitial"), 3);
  EXPECT_EQ(g.Count("app_open_ad_dismissed"), 2);
  EXPECT_EQ(g.errors, "");
}

TEST(MainSceneAds, MenuVisitsUnderAnAppOpenAdThatNobodyClosesLeaveNoMoreThanAFewLoadsWaiting) {
  Game g(Config(ads::AdsMode::Ok, SimulatedAdsConfig::Clock::Game));
  g.world.load_scene("Main");
  g.Run(1.5f);  // the first visit's app-open ad loads
  g.world.load_scene("SampleScene");
  g.Run(0.5f);
  g.world.load_scene("Main");
  g.Run(0.1f);
  ASSERT_EQ(g.ads.full_screen(), FullScreenKind::AppOpen) << "the ad covers the menu and stops the game's clock";
  // Three hundred more visits to the menu (a retry after each battle, say) while it stays up:
  // each asks for a banner and an app-open ad, and the clock that would answer them stands still.
  for (int visit = 0; visit < 300; ++visit) {
    g.world.load_scene("Main");
    g.Run(0.1f);
    ASSERT_LE(g.ads.waiting_answers(), 3u) << "after " << visit + 1 << " visits";
  }
  // The player closes the ad: the clock runs again and what still waits is answered.
  ASSERT_TRUE(g.Tap(kStart));
  EXPECT_FALSE(g.ads.full_screen());
  g.Run(1.5f);
  EXPECT_EQ(g.ads.waiting_answers(), 0u);
  EXPECT_EQ(g.ads.banners_on_screen().size(), 1u) << "the menu's own banner loaded";
  EXPECT_EQ(g.errors, "");
}
