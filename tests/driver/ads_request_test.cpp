// The driver's "ads" request and the "ads" option of configure, over a world with the simulated
// ad services and nothing else.
#include <gtest/gtest.h>

#include <memory>

#include "driver/driver.h"
#include "driver/field_json.h"
#include "platform/ads/simulated_ads.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

namespace {

using driver::Json;
using platform::ads::SimulatedAds;
using platform::ads::SimulatedAdsConfig;

// A world whose ad services behave as the options' "ads" says, counting game time.
std::unique_ptr<platform::World> AdsWorld(const platform::AppOptions& o) {
  auto world = std::make_unique<platform::World>();
  world->register_scene("Empty", [](platform::World&) {});
  // A missing or unknown mode falls back to Ok, so a Session, whose options name none, starts in
  // that mode.
  const auto mode = platform::ads::parse_ads_mode(o.ads.value_or("ok")).value_or(platform::ads::AdsMode::Ok);
  // With the game clock the simulated waits move on by stepped frames and not by real time, so the
  // tests decide when they pass.
  world->add_system<SimulatedAds>(*world, SimulatedAdsConfig::of(mode, SimulatedAdsConfig::Clock::Game));
  return world;
}

// A driver over the ads world. ads() looks the system up on each call instead of keeping a
// reference, so it reads from whatever world the driver holds at that moment.
struct Session {
  driver::Driver d{platform::AppOptions{}, AdsWorld};
  Session() { platform::set_log_quiet(true); }
  Json reply(const std::string& line) { return Json::parse(d.handle(line)); }
  SimulatedAds& ads() { return *d.world()->system<SimulatedAds>(); }
};

}  // namespace

TEST(DriverAds, ConfigureTakesTheModeOfTheCommandLineFlagAndRefusesAnyOther) {
  Session s;
  EXPECT_EQ(s.reply(R"({"cmd":"configure","ads":"slow"})")["value"]["ads"], "slow");
  EXPECT_EQ(s.ads().config().mode(), platform::ads::AdsMode::Slow);
  const Json bad = s.reply(R"({"cmd":"configure","ads":"sometimes"})");
  EXPECT_FALSE(bad["ok"].get<bool>());
  EXPECT_EQ(bad["error"], "\"ads\" must be \"off\", \"ok\", \"fail\" or \"slow\"");
  EXPECT_EQ(s.ads().config().mode(), platform::ads::AdsMode::Slow) << "a refused configure changes nothing";
}

TEST(DriverAds, TheAdsRequestChangesTheModeAnswersAndClosesAndReportsWhatIsOnScreen) {
  Session s;
  s.reply(R"({"cmd":"load","scene":"Empty"})");
  s.ads().initialize("key", {platform::ads::AdUnit::RewardedVideo, platform::ads::AdUnit::Interstitial});
  s.ads().load_interstitial();
  Json state = s.reply(R"({"cmd":"ads"})")["value"];
  EXPECT_EQ(state["mode"], "ok");
  // Nothing has been stepped or answered yet, so both requests made by the two calls above are
  // still open.
  EXPECT_EQ(state["waiting"], 2);
  EXPECT_EQ(state["interstitial_ready"], false);

  s.reply(R"({"cmd":"ads","answer":true})");
  // The answer is given first and a frame is run after it, so the interstitial is loaded by the
  // time it is shown below.
  s.reply(R"({"cmd":"step"})");
  s.ads().show_interstitial();
  state = s.reply(R"({"cmd":"ads"})")["value"];
  EXPECT_EQ(state["full_screen"], "interstitial");
  EXPECT_EQ(state["rewarded_video_available"], true);

  // A refused request changes nothing, not even the mode asked for beside it.
  const Json refused = s.reply(R"({"cmd":"ads","mode":"fail","close":true,"answer":"yes"})");
  // The answer "yes" is text where a boolean is expected, and that alone refuses the whole
  // request. The ad stays on screen too: the next close still finds it.
  EXPECT_FALSE(refused["ok"].get<bool>());
  EXPECT_EQ(s.ads().config().mode(), platform::ads::AdsMode::Ok);

  // One request may change the mode and close the ad together, and its reply already shows the
  // state after both.
  state = s.reply(R"({"cmd":"ads","mode":"off","close":true})")["value"];
  EXPECT_EQ(state["mode"], "off");
  EXPECT_EQ(state["full_screen"], nullptr);
  // With the ad gone, a second close is an error and not a silent success.
  const Json again = s.reply(R"({"cmd":"ads","close":true})");
  EXPECT_EQ(again["error"], "no full-screen ad is on screen");
}

TEST(DriverAds, AGameWithoutSimulatedAdsRefusesTheRequest) {
  // The factory returns a world without the ad system, so the driver has to notice that the lookup
  // finds nothing and answer with an error.
  driver::Driver d{platform::AppOptions{}, [](const platform::AppOptions&) { return std::make_unique<platform::World>(); }};
  const Json r = Json::parse(d.handle(R"({"cmd":"ads"})"));
  EXPECT_FALSE(r["ok"].get<bool>());
  EXPECT_EQ(r["error"], "this game has no simulated ad services");
}

TEST(DriverAds, TheCommandLineFlagTakesTheFourModesAndRefusesAnyOther) {
  for (const char* mode : {"off", "ok", "fail", "slow"}) {
    std::string error;
    // The mode comes back as the text given, and a refusal is an empty result with the reason in
    // error.
    const auto options = platform::parse_options({"--driver", "--ads", mode}, error);
    ASSERT_TRUE(options) << error;
    EXPECT_EQ(options->ads, mode);
  }
  std::string error;
  EXPECT_FALSE(platform::parse_options({"--ads", "loud"}, error));
  EXPECT_EQ(error, "--ads needs off, ok, fail or slow, not \"loud\"");
  // Here the flag is the last argument, so there is no value to take. The same string is reused,
  // and the check below shows that the new message replaced the old one.
  EXPECT_FALSE(platform::parse_options({"--ads"}, error));
  EXPECT_EQ(error, "--ads needs a value");
}
