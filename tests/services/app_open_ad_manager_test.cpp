// The app-open ad manager: fresh ads are shown once, a dismissed or failed ad is replaced by a new
// load, and a load error is only logged.
#include <gtest/gtest.h>

#include <chrono>

#include "tests/services/ads_fixture.h"

using namespace std::chrono_literals;
using ads_test::AdsWorld;
using platform::ads::FullScreenKind;
using Clock = AppOpenAdManager::Clock;

namespace {

// A manager on a clock the test moves, with one ad loaded at `loaded_at`.
struct Loaded : AdsWorld {
  Clock::time_point now = Clock::time_point{} + 1000h;
  AppOpenAdManager& manager = AppOpenAdManager::Instance(world);
  explicit Loaded(platform::ads::SimulatedAdsConfig config = ads_test::Manual()) : AdsWorld(config) {
    manager.utcNow = [this] { return now; };
    manager.LoadAd();
    Answer();
  }
};

}  // namespace

TEST(AppOpenAdManager, TheInstanceIsMadeOnFirstUseAndIsTheSameForTheWholeRunOfItsWorld) {
  AdsWorld a;
  AppOpenAdManager& first = AppOpenAdManager::Instance(a.world);
  a.world.load_scene("Main");
  a.world.load_scene("SampleScene");
  EXPECT_EQ(&AppOpenAdManager::Instance(a.world), &first);
  EXPECT_EQ(&a.services.AppOpen(), &first);
  EXPECT_EQ(first.AD_UNIT_ID, platform::ads::AdIdentifiers{}.app_open_unit_id);
}

TEST(AppOpenAdManager, AnAdIsShownOnlyWhileItIsUnderFourHoursOld) {
  struct Case {
    Clock::duration age;
    bool shown;
  };
  for (const Case& c : {Case{0s, true}, Case{3h + 59min, true}, Case{4h - 1s, true}, Case{4h, false}, Case{5h, false}}) {
    SCOPED_TRACE(std::chrono::duration_cast<std::chrono::seconds>(c.age).count());
    Loaded a;
    ASSERT_TRUE(a.logs.has("App open ad loaded"));
    ASSERT_TRUE(a.manager.loadTime.has_value());
    EXPECT_EQ(*a.manager.loadTime, a.now);
    a.now += c.age;
    EXPECT_EQ(a.manager.IsAdAvailable(), c.shown);
    a.manager.ShowAdIfAvailable();
    EXPECT_EQ(a.service.full_screen() == FullScreenKind::AppOpen, c.shown);
    // A stale ad stays until a later load replaces it.
    if (!c.shown) {
      EXPECT_NE(a.manager.ad, nullptr);
    }
  }
}

TEST(AppOpenAdManager, WhileAnAdIsOnScreenASecondShowDoesNothing) {
  Loaded a;
  a.manager.ShowAdIfAvailable();
  a.Frames(1);
  EXPECT_TRUE(a.manager.isShowingAd);
  EXPECT_TRUE(a.logs.has("Displayed app open ad"));
  EXPECT_TRUE(a.logs.has("Recorded ad impression"));
  EXPECT_TRUE(a.logs.has("Received paid event. (currency: USD, value: 1200)"));
  a.manager.ShowAdIfAvailable();
  a.Frames(1);
  EXPECT_EQ(a.Count("show_app_open_ad"), 1);
  EXPECT_TRUE(a.manager.isShowingAd);
  EXPECT_EQ(a.service.full_screen(), FullScreenKind::AppOpen);
}

TEST(AppOpenAdManager, ADismissedAdIsDroppedAndReloadedAndAMenuOpenedBeforeTheReloadAnswersShowsNothing) {
  Loaded a;
  a.manager.ShowAdIfAvailable();
  a.Frames(1);
  ASSERT_TRUE(a.service.close_full_screen());
  a.Frames(1);
  EXPECT_TRUE(a.logs.has("Closed app open ad"));
  EXPECT_EQ(a.manager.ad, nullptr);
  EXPECT_FALSE(a.manager.isShowingAd);
  EXPECT_EQ(a.Count("load_app_open_ad"), 2);
  EXPECT_EQ(a.service.waiting_answers(), 1u) << "the new load is under way";

  // The menu starts again: it loads and shows at once, before any answer.
  a.manager.LoadAd();
  a.manager.ShowAdIfAvailable();
  a.Frames(1);
  EXPECT_FALSE(a.service.full_screen());
  EXPECT_EQ(a.Count("show_app_open_ad"), 1);

  // Once an answer has come, the next menu start shows the new ad.
  a.Answer();
  a.manager.ShowAdIfAvailable();
  EXPECT_EQ(a.service.full_screen(), FullScreenKind::AppOpen);
}

TEST(AppOpenAdManager, ALoadErrorIsLoggedAndChangesNothing) {
  Loaded a;
  const auto ad = a.manager.ad;
  const auto loaded_at = a.manager.loadTime;
  a.now += 1h;
  a.service.set_config(platform::ads::SimulatedAdsConfig::of(platform::ads::AdsMode::Fail, platform::ads::SimulatedAdsConfig::Clock::Manual));
  a.manager.LoadAd();
  a.Answer();
  EXPECT_TRUE(a.logs.has("Failed to load the ad. (reason: No fill from the simulated ad network.)"));
  EXPECT_EQ(a.manager.ad, ad);
  EXPECT_EQ(a.manager.loadTime, loaded_at);
  EXPECT_EQ(a.Count("load_app_open_ad"), 2) << "no retry";
  EXPECT_EQ(a.service.waiting_answers(), 0u);
}

TEST(AppOpenAdManager, AnAdThatFailsToPresentIsDroppedAndANewOneRequested) {
  Loaded a;
  auto failing = a.service.config();
  failing.fail_presents = true;
  a.service.set_config(failing);
  a.manager.ShowAdIfAvailable();
  a.Frames(1);
  EXPECT_TRUE(a.logs.has("Failed to present the ad (reason: The simulated ad network could not show the ad.)"));
  EXPECT_EQ(a.manager.ad, nullptr);
  EXPECT_FALSE(a.manager.isShowingAd);
  EXPECT_EQ(a.Count("load_app_open_ad"), 2);
}

TEST(AppOpenAdManager, HandlersAttachedForAnEarlierShowAreReplacedNotAddedTo) {
  Loaded a;
  auto failing = a.service.config();
  failing.fail_presents = true;
  a.service.set_config(failing);
  // Two shows of one ad that fail: the second attaches the handlers again.
  auto ad = a.manager.ad;
  a.manager.ShowAdIfAvailable();
  a.manager.ShowAdIfAvailable();
  EXPECT_EQ(ad->failed_to_present().attached(), 1u);
  EXPECT_EQ(ad->dismissed().attached(), 1u);
}
