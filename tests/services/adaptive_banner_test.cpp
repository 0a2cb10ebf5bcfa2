// The bottom banner: requested before the first frame, logged when loaded, hidden on request and
// gone with its scene.
#include <gtest/gtest.h>

#include "tests/services/ads_fixture.h"

using ads_test::AdsWorld;

TEST(AdaptiveBanner, BeforeItsFirstFrameItRequestsAFullWidthBannerAtTheBottomAndLogsItsSizeWhenLoaded) {
  AdsWorld a;
  a.world.input().set_screen_size({540, 960});
  a.world.load_scene("Main");
  EXPECT_EQ(a.Count("create_banner"), 0);
  a.Frames(1);
  EXPECT_EQ(a.Count("create_banner"), 1);
  EXPECT_EQ(a.Count("load_banner"), 1);
  ASSERT_NE(AdaptiveBanner::instance.in(a.world), nullptr);
  EXPECT_TRUE(a.service.banners_on_screen().empty());
  a.Answer();
  ASSERT_EQ(a.service.banners_on_screen().size(), 1u);
  const auto banner = a.service.banners_on_screen()[0];
  EXPECT_EQ(banner.position, platform::ads::AdPosition::Bottom);
  EXPECT_EQ(banner.screen.min.y, 0);
  EXPECT_EQ(banner.screen.size().x, 540);
  EXPECT_TRUE(a.logs.has("HandleAdLoaded event received"));
  EXPECT_TRUE(a.logs.has("Ad Height: " + std::to_string(static_cast<int>(banner.screen.size().y)) + ", width: 540"));
}

TEST(AdaptiveBanner, TheFirstBannerStaysRegisteredAndARequestReplacesItsOwnBanner) {
  AdsWorld a;
  a.world.load_scene("Main");
  a.Frames(1);
  AdaptiveBanner* first = AdaptiveBanner::instance.in(a.world);
  auto& second = a.world.create_object("Second").add<AdaptiveBanner>();
  EXPECT_EQ(AdaptiveBanner::instance.in(a.world), first);
  a.Frames(1);
  a.Answer();
  EXPECT_EQ(a.service.banners_on_screen().size(), 2u);

  second.RequestBanner();
  EXPECT_EQ(a.Count("destroy_banner"), 1);
  EXPECT_EQ(a.service.banners_on_screen().size(), 1u);
  a.Answer();
  EXPECT_EQ(a.service.banners_on_screen().size(), 2u);

  first->HideBanner();
  EXPECT_EQ(a.service.banners_on_screen().size(), 1u);
  EXPECT_NE(first->bannerView, nullptr) << "a hidden banner stays loaded";
}

TEST(AdaptiveBanner, ABannerGoesWithItsSceneAndAnAnswerThatComesAfterReachesNothing) {
  AdsWorld a;
  a.world.load_scene("Main");
  a.Frames(1);
  // The request is still waiting when its scene is replaced, which makes the answer below a late
  // one.
  a.world.load_scene("SampleScene");
  EXPECT_EQ(a.Count("destroy_banner"), 1);
  a.Answer();
  a.Frames(10);
  EXPECT_TRUE(a.service.banners_on_screen().empty());
  EXPECT_FALSE(a.logs.has("HandleAdLoaded event received"));
}

TEST(AdaptiveBanner, WhenTheServiceNeverAnswersTheMenuAndTheBattleGoOnWithoutAds) {
  AdsWorld a(platform::ads::SimulatedAdsConfig::of(platform::ads::AdsMode::Off, platform::ads::SimulatedAdsConfig::Clock::Game));
  AppOpenAdManager& manager = a.services.AppOpen();
  for (int round = 0; round < 2; ++round) {
    a.world.load_scene("Main");
    manager.LoadAd();
    manager.ShowAdIfAvailable();
    a.Frames(100);
    a.world.run_between_frames([&] {
      MediationAdsScript::instance.in(a.world)->ShowFullScreen();
      a.world.load_scene("SampleScene");
    });
    a.Frames(100);
  }
  EXPECT_EQ(a.Scenes(), (std::vector<std::string>{"Main", "SampleScene", "Main", "SampleScene"}));
  EXPECT_FALSE(a.service.full_screen());
  EXPECT_TRUE(a.service.banners_on_screen().empty());
  EXPECT_EQ(manager.ad, nullptr);
  EXPECT_EQ(a.service.waiting_answers(), 0u);
  EXPECT_EQ(a.Count("load_app_open_ad"), 2);
}
