// The simulated ad services: when and on which thread they answer, what they put on screen, how
// the player closes it, and what they record.
#include <gtest/gtest.h>

#include <sys/stat.h>


#include <chrono>
#include <filesystem>
#include <fstream>
#include <string>
#include <thread>
#include <vector>

#include "platform/ads/simulated_ads.h"
#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "platform/ui/canvas.h"
#include "platform/ui/image_widget.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "tests/platform/core/recorded_events.h"

using namespace platform;
using namespace platform::ads;

namespace {

constexpr float kFrame = 1.0f / 60.0f;

// Counts the taps that reach the game's button.
class Taps : public Component {
  TILEFALL_COMPONENT(Taps)
 public:
  int count = 0;
  // Publishes the counter under the name "Tap", the same name a button is given in bind_click to
  // reach it.
  void describe(FieldVisitor& v) override { v.method("Tap", [this](const MethodCall&) { ++count; }); }
};

// Sets just the clock and the way loads are answered; the other settings keep the defaults of
// SimulatedAdsConfig, and a test changes them on the returned copy.
SimulatedAdsConfig On(SimulatedAdsConfig::Clock clock, SimulatedAdsConfig::Loads loads = SimulatedAdsConfig::Loads::Answer) {
  SimulatedAdsConfig c;
  c.clock = clock;
  c.loads = loads;
  return c;
}

// A world with the interface and the simulated services; nothing else.
struct Ads {
  // The world must stay the first member: members are initialised in the order of declaration, and
  // both references below are bound to systems that the constructor adds to it.
  World world;
  ui::UiSystem& ui;
  SimulatedAds& ads;
  // The manual clock is the default so that a test decides when an answer comes, with answer_now()
  // followed by a frame.
  explicit Ads(SimulatedAdsConfig config = On(SimulatedAdsConfig::Clock::Manual))
      : ui(world.add_system<ui::UiSystem>(world, ui::UiSystem::Options{ui::TextEngine::Mode::Metrics})),
        ads(world.add_system<SimulatedAds>(world, config)) {}

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.frame(kFrame);
  }
  // The "ads" events so far, each as "name" or "name: detail".
  std::vector<std::string> Recorded() const { return recorded::Lines(world, "ads", ": "); }
  bool Recorded(const std::string& line) const {
    for (const auto& r : Recorded())
      if (r == line) return true;
    return false;
  }
  // Loads an app-open ad and answers it.
  std::shared_ptr<AppOpenAd> LoadedAd() {
    std::shared_ptr<AppOpenAd> got;
    ads.load_app_open_ad("unit", ScreenOrientation::Portrait, AdRequest{},
                         [&](std::shared_ptr<AppOpenAd> ad, const AdError*) { got = std::move(ad); });
    ads.answer_now();
    Frames(1);
    return got;
  }
};

// What an app-open ad told, in order.
struct Told {
  std::vector<std::string> lines;
  // Holds the connections for as long as the Told lives, since resetting one detaches its handler.
  // The handlers capture this, so a Told must not be moved or copied once Listen() has run.
  std::vector<Connection> connections;
  void Listen(AppOpenAd& ad) {
    connections.push_back(ad.presented().connect([this] { lines.push_back("presented"); }));
    connections.push_back(ad.impression_recorded().connect([this] { lines.push_back("impression"); }));
    connections.push_back(ad.paid().connect([this](const AdValue& v) { lines.push_back("paid " + v.currency_code); }));
    connections.push_back(ad.dismissed().connect([this] { lines.push_back("dismissed"); }));
    connections.push_back(
        ad.failed_to_present().connect([this](const AdError& e) { lines.push_back("failed: " + e.message); }));
  }
};

}  // namespace

TEST(SimulatedAds, AnAppOpenLoadAnswersOnceAfterItsDelayInGameTime) {
  SimulatedAdsConfig config = On(SimulatedAdsConfig::Clock::Game);
  config.delay = 0.5;
  Ads a(config);
  int answers = 0;
  std::shared_ptr<AppOpenAd> got;
  a.ads.load_app_open_ad("unit", ScreenOrientation::Portrait, AdRequest{}, [&](std::shared_ptr<AppOpenAd> ad, const AdError* e) {
    ++answers;
    got = ad;
    EXPECT_EQ(e, nullptr);
  });
  a.Frames(25);  // 0.42 s
  EXPECT_EQ(answers, 0);
  // Now 35 frames have passed, about 0.58 seconds, which is beyond the delay of 0.5.
  a.Frames(10);
  EXPECT_EQ(answers, 1);
  EXPECT_NE(got, nullptr);
  // A further second shows that the answer is not repeated.
  a.Frames(60);
  EXPECT_EQ(answers, 1);
}

TEST(SimulatedAds, EachModeAnswersLoadsItsOwnWay) {
  // What one mode should lead to: whether an ad or an error arrives, and the event line to look
  // for, where null means that no line is checked.
  struct Case {
    AdsMode mode;
    bool ad, error;
    const char* recorded;
  };
  for (const Case& c : {Case{AdsMode::Ok, true, false, "app_open_ad_loaded"},
                        Case{AdsMode::Slow, true, false, "app_open_ad_loaded"},
                        Case{AdsMode::Fail, false, true, "app_open_ad_failed_to_load: No fill from the simulated ad network."},
                        Case{AdsMode::Off, false, false, nullptr}}) {
    SCOPED_TRACE(std::string(ads_mode_name(c.mode)));
    Ads a(SimulatedAdsConfig::of(c.mode, SimulatedAdsConfig::Clock::Game));
    // Both flags stay false if the handler never runs, which is how the Off case is told from a
    // failure: a failure calls the handler with an error and no ad.
    bool ad = false, error = false;
    a.ads.load_app_open_ad("unit", ScreenOrientation::Portrait, AdRequest{}, [&](std::shared_ptr<AppOpenAd> got, const AdError* e) {
      ad = got != nullptr;
      error = e != nullptr && !e->message.empty();
    });
    a.Frames(60 * 9);  // longer than the slow mode's delay
    EXPECT_EQ(ad, c.ad);
    EXPECT_EQ(error, c.error);
    if (c.recorded) {
      EXPECT_TRUE(a.Recorded(c.recorded));
    }
    a.ads.answer_now();
    a.Frames(1);
    EXPECT_EQ(ad, c.ad) << "nothing more comes when told to answer";
  }
}

TEST(SimulatedAds, OnTheManualClockAnswersComeOnlyWhenToldAndThenInTheNextFrame) {
  Ads a;
  std::vector<int> order;
  a.ads.load_app_open_ad("unit", ScreenOrientation::Portrait, AdRequest{}, [&](auto, const AdError*) { order.push_back(1); });
  a.ads.load_app_open_ad("unit", ScreenOrientation::Portrait, AdRequest{}, [&](auto, const AdError*) { order.push_back(2); });
  // Ten seconds of game time must not answer anything here, unlike on the game clock, where the
  // delay runs with the frames.
  a.Frames(600);
  EXPECT_TRUE(order.empty());
  EXPECT_EQ(a.ads.waiting_answers(), 2u);
  a.ads.answer_now();
  EXPECT_TRUE(order.empty()) << "answers reach the game in its frame, not inside the call";
  a.Frames(1);
  // The two answers become due together, so this pins down that they are delivered in the order of
  // the requests.
  EXPECT_EQ(order, (std::vector<int>{1, 2}));
}

TEST(SimulatedAds, OnTheWallClockTheServiceThreadAnswersAndTheHandlerRunsOnTheMainThread) {
  SimulatedAdsConfig config = On(SimulatedAdsConfig::Clock::Wall);
  config.delay = 0.01;
  Ads a(config);
  std::thread::id answered_on;
  // These locals need no lock although a second thread is at work: the handler that writes them
  // runs inside the frame, on the thread that reads them.
  bool answered = false;
  a.ads.load_app_open_ad("unit", ScreenOrientation::Portrait, AdRequest{}, [&](std::shared_ptr<AppOpenAd> ad, const AdError*) {
    answered = ad != nullptr;
    answered_on = std::this_thread::get_id();
  });
  // A generous bound for a loaded machine; the answer's speed is not what is tested.
  ASSERT_TRUE(a.ads.wait_until_due(std::chrono::seconds(60)));
  EXPECT_FALSE(answered) << "the thread only makes the answer due";
  a.Frames(1);
  EXPECT_TRUE(answered);
  // Without this comparison the test would also pass if the handler ran on the service thread
  // while the frame was in progress.
  EXPECT_EQ(answered_on, std::this_thread::get_id());
}

TEST(SimulatedAds, WithoutItsThreadTheWallClockIsReadByTheFramesThatDeliverTheAnswers) {
  SimulatedAdsConfig config = On(SimulatedAdsConfig::Clock::Wall);
  config.clock_thread = false;
  config.delay = 3600;
  Ads a(config);
  bool answered = false;
  std::thread::id answered_on;
  auto load = [&] {
    a.ads.load_app_open_ad("unit", ScreenOrientation::Portrait, AdRequest{}, [&](std::shared_ptr<AppOpenAd> ad, const AdError*) {
      answered = ad != nullptr;
      answered_on = std::this_thread::get_id();
    });
  };
  load();
  a.Frames(5);
  EXPECT_FALSE(answered) << "an hour has not passed";
  EXPECT_EQ(a.ads.waiting_answers(), 1u);
  // Nothing else can make an answer due, so waiting would only lose the time: it looks and returns.
  const auto before = std::chrono::steady_clock::now();
  EXPECT_FALSE(a.ads.wait_until_due(std::chrono::seconds(30)));
  EXPECT_LT(std::chrono::steady_clock::now() - before, std::chrono::seconds(5));

  // The waiting answer keeps its hour; a new one after 10 ms comes from a frame once that has passed.
  config.delay = 0.01;
  a.ads.set_config(config);
  answered = false;
  load();
  const auto limit = std::chrono::steady_clock::now() + std::chrono::seconds(60);
  while (!answered && std::chrono::steady_clock::now() < limit) a.Frames(1);
  EXPECT_TRUE(answered);
  EXPECT_EQ(answered_on, std::this_thread::get_id());
  EXPECT_EQ(a.ads.waiting_answers(), 1u) << "the hour-long one still waits";
}

TEST(SimulatedAds, AShownAppOpenAdIsPresentedCountedPaidAndDismissedWhenThePlayerTapsIt) {
  Ads a;
  // A button under the whole screen: the tap that closes the ad must not press it.
  auto& canvas = a.world.create_object("Canvas");
  canvas.add<ui::Canvas>();
  auto& under = a.world.create_object("Under", &canvas);
  auto& rect = under.add<ui::RectTransform>();
  // Anchors from 0 to 1 with no extra size stretch the button over its whole parent, so a tap that
  // got past the ad would be sure to land on it.
  rect.anchor_min = {0, 0};
  rect.anchor_max = {1, 1};
  rect.size_delta = {0, 0};
  under.add<ui::ImageWidget>();
  Taps& taps = under.add<Taps>();
  under.add<ui::Button>().bind_click(taps, "Tap");
  a.Frames(1);
  // A reference and not a copy, so the later checks read the current count.
  const int& pressed = taps.count;

  auto ad = a.LoadedAd();
  ASSERT_NE(ad, nullptr);
  Told told;
  told.Listen(*ad);
  // The ad covers the screen as soon as show() returns, while its notifications wait for the next
  // frame. That is why full_screen() is checked before a frame and told.lines after one.
  ad->show();
  EXPECT_EQ(a.ads.full_screen(), FullScreenKind::AppOpen);
  a.Frames(1);
  // The whole list is compared, so the order counts as well: presented, then the impression, then
  // the payment.
  EXPECT_EQ(told.lines, (std::vector<std::string>{"presented", "impression", "paid USD"}));

  a.world.input().queue(PointerEvent{PointerEvent::Kind::Down, {540, 960}, 0});
  a.Frames(1);
  EXPECT_EQ(a.ads.full_screen(), FullScreenKind::AppOpen) << "a press alone does not close it";
  a.world.input().queue(PointerEvent{PointerEvent::Kind::Up, {540, 960}, 0});
  a.Frames(2);
  EXPECT_FALSE(a.ads.full_screen());
  EXPECT_EQ(told.lines.back(), "dismissed");
  // Checked after the release, since the click belongs to a full press: neither the Down nor the
  // Up that closed the ad may have reached the button below.
  EXPECT_EQ(pressed, 0);

  // Both events sit in the queue before a single frame, and one frame is enough to turn them into
  // a click.
  a.world.input().queue(PointerEvent{PointerEvent::Kind::Down, {540, 960}, 0});
  a.world.input().queue(PointerEvent{PointerEvent::Kind::Up, {540, 960}, 0});
  a.Frames(1);
  EXPECT_EQ(pressed, 1) << "with the ad gone taps reach the game again";
}

TEST(SimulatedAds, EscapeClosesAFullScreenAdAndAnAppOpenAdShowsOnlyOnce) {
  Ads a;
  auto ad = a.LoadedAd();
  Told told;
  told.Listen(*ad);
  ad->show();
  // The key going down is enough; no release is queued.
  a.world.input().queue(KeyEvent{"Escape", true});
  a.Frames(2);
  EXPECT_FALSE(a.ads.full_screen());
  ASSERT_FALSE(told.lines.empty());
  EXPECT_EQ(told.lines.back(), "dismissed");
  // The second show() is refused through failed_to_present, in the next frame like the other
  // notifications, and leaves the screen uncovered.
  ad->show();
  a.Frames(1);
  EXPECT_FALSE(a.ads.full_screen());
  EXPECT_EQ(told.lines.back(), "failed: The ad has already been shown.");
}

TEST(SimulatedAds, WhenShowsFailTheAdFailsToPresentAndNothingCoversTheScreen) {
  Ads a;
  auto ad = a.LoadedAd();
  // The ad is loaded before the setting changes, so the failure comes from showing and not from
  // loading. Starting from the current config keeps its manual clock and the other values.
  SimulatedAdsConfig failing = a.ads.config();
  failing.fail_presents = true;
  a.ads.set_config(failing);
  Told told;
  told.Listen(*ad);
  ad->show();
  a.Frames(1);
  EXPECT_FALSE(a.ads.full_screen());
  // The exact list also proves that neither "presented" nor "paid" was told before the failure.
  EXPECT_EQ(told.lines, (std::vector<std::string>{"failed: The simulated ad network could not show the ad."}));
}

TEST(SimulatedAds, ADetachedHandlerIsNeverCalledAndAnAdDroppedByItsOwnerTellsNothingMore) {
  Ads a;
  auto ad = a.LoadedAd();
  int presented = 0;
  Connection kept = ad->presented().connect([&] { ++presented; });
  // Adding 100 keeps the two handlers apart in one counter: 1 means that just the kept one ran,
  // 101 that both did.
  Connection dropped = ad->presented().connect([&] { presented += 100; });
  dropped.reset();
  EXPECT_EQ(ad->presented().attached(), 1u);
  ad->show();
  a.Frames(1);
  EXPECT_EQ(presented, 1);

  // The notifications of an ad that nobody holds any more go nowhere.
  a.ads.close_full_screen();
  // The ad is released after closing but before the frame that would deliver "dismissed". The weak
  // pointer then shows that the service does not keep the ad alive, and the event is recorded all
  // the same. The connection in kept outlives the ad here, which it has to survive.
  std::weak_ptr<AppOpenAd> gone = ad;
  ad.reset();
  a.Frames(1);
  EXPECT_TRUE(gone.expired());
  EXPECT_TRUE(a.Recorded("app_open_ad_dismissed"));
}

TEST(SimulatedAds, AFullWidthBannerLoadsAtTheBottomHidesAndGoesWithItsView) {
  Ads a;
  // The banner size is in units of its own: a screen 540 pixels wide gives a width of 360, so one
  // unit is 1.5 pixels and the loaded banner measures 360 * 1.5 = 540 pixels across.
  a.world.input().set_screen_size({540, 960});
  const AdSize size = a.ads.current_orientation_anchored_adaptive_banner_size(AdSize::kFullWidth);
  EXPECT_EQ(size.width, 360);
  EXPECT_GE(size.height, 50);
  EXPECT_LE(size.height, 90);
  auto banner = a.ads.create_banner("unit", size, AdPosition::Bottom);
  int loaded = 0;
  Connection c = banner->loaded().connect([&] { ++loaded; });
  banner->load(AdRequest{});
  a.Frames(1);
  EXPECT_TRUE(a.ads.banners_on_screen().empty()) << "nothing shows before the ad has loaded";
  a.ads.answer_now();
  a.Frames(1);
  EXPECT_EQ(loaded, 1);
  ASSERT_EQ(a.ads.banners_on_screen().size(), 1u);
  const ui::Rect r = a.ads.banners_on_screen()[0].screen;
  EXPECT_EQ(r.min.x, 0);
  // The bottom edge of the screen is y = 0, because y grows upwards.
  EXPECT_EQ(r.min.y, 0);
  EXPECT_EQ(r.size().x, 540);
  EXPECT_EQ(banner->width_in_pixels(), 540);
  EXPECT_EQ(r.size().y, banner->height_in_pixels());
  a.ui.refresh();
  bool drawn = false;
  // Looks for a quad with exactly the banner's corners, whatever else is in the draw list.
  for (const UiQuad& q : a.ui.draw_list().quads) drawn = drawn || (q.min == r.min && q.max == r.max);
  EXPECT_TRUE(drawn) << "the placeholder banner is drawn over the interface";

  banner->hide();
  EXPECT_TRUE(a.ads.banners_on_screen().empty());
  // Dropping the last pointer is what destroys the banner; there is no separate call for it.
  banner.reset();
  EXPECT_TRUE(a.Recorded("destroy_banner"));
}

TEST(SimulatedAds, ABannerDestroyedWhileItLoadsIsNeverAnswered) {
  Ads a;
  auto banner = a.ads.create_banner("unit", a.ads.current_orientation_anchored_adaptive_banner_size(AdSize::kFullWidth),
                                    AdPosition::Bottom);
  banner->load(AdRequest{});
  // The view goes away while its load is still waiting, so the answer that comes due next has no
  // banner to reach and must leave no event.
  banner.reset();
  a.ads.answer_now();
  a.Frames(1);
  EXPECT_TRUE(a.ads.banners_on_screen().empty());
  EXPECT_FALSE(a.Recorded("banner_loaded"));
}

TEST(SimulatedAds, LoadsAskedForWhileTheClockStandsStillDoNotPileUpAndEachIsAnsweredOnce) {
  // The game's clock stopped (an ad on screen), and a menu that starts again and again: each start
  // makes a banner, loads it, asks for an app-open ad, and takes its banner with it as it goes.
  for (const auto clock : {SimulatedAdsConfig::Clock::Game, SimulatedAdsConfig::Clock::Manual}) {
    SCOPED_TRACE(clock == SimulatedAdsConfig::Clock::Game ? "game clock, stopped" : "manual clock");
    Ads a(On(clock));
    a.world.time().set_time_scale(0);
    std::vector<int> answered(300, 0), failed(300, 0);
    std::unique_ptr<BannerView> banner;
    for (int visit = 0; visit < 300; ++visit) {
      banner = a.ads.create_banner("unit", a.ads.current_orientation_anchored_adaptive_banner_size(AdSize::kFullWidth),
                                   AdPosition::Bottom);
      banner->load(AdRequest{});
      banner->load(AdRequest{});  // asked twice: the load under way answers both
      a.ads.load_app_open_ad("unit", ScreenOrientation::Portrait, AdRequest{}, [&, visit](auto, const AdError* e) {
        ++answered[visit];
        failed[visit] += e != nullptr;
      });
      a.Frames(6);
      ASSERT_LE(a.ads.waiting_answers(), 3u) << "after " << visit + 1 << " visits";
    }
    // Every load but the last two has had its answer: an error, once.
    for (int visit = 0; visit < 298; ++visit) {
      EXPECT_EQ(answered[visit], 1) << visit;
      EXPECT_EQ(failed[visit], 1) << visit;
    }
    a.world.time().set_time_scale(1);
    if (clock == SimulatedAdsConfig::Clock::Manual) a.ads.answer_now();
    a.Frames(120);
    EXPECT_EQ(a.ads.waiting_answers(), 0u);
    EXPECT_EQ(answered[298], 1);
    EXPECT_EQ(answered[299], 1);
    EXPECT_EQ(failed[299], 0) << "the newest load brings an ad";
    EXPECT_EQ(a.ads.banners_on_screen().size(), 1u) << "the last banner, loaded once";
  }
}

TEST(SimulatedAds, TheMediationServiceLoadsShowsAndTellsAboutItsInterstitialAndRewardedVideo) {
  Ads a;
  int shown = 0, closed = 0;
  Connection s = a.ads.interstitial_shown().connect([&] { ++shown; });
  Connection c = a.ads.rewarded_video_closed().connect([&] { ++closed; });
  // Called before initialize() on purpose: the load fails at once, without a frame, and the reason
  // is recorded.
  a.ads.load_interstitial();
  EXPECT_TRUE(a.Recorded("interstitial_failed_to_load: the mediation service is not initialised for interstitials"));

  a.ads.initialize("key", {AdUnit::RewardedVideo, AdUnit::Interstitial});
  // The interstitial has to be asked for, while initialize() alone starts the load of the rewarded
  // video.
  a.ads.load_interstitial();
  EXPECT_FALSE(a.ads.is_interstitial_ready());
  EXPECT_FALSE(a.ads.is_rewarded_video_available());
  a.ads.answer_now();
  a.Frames(1);
  EXPECT_TRUE(a.ads.is_interstitial_ready());
  EXPECT_TRUE(a.ads.is_rewarded_video_available()) << "the service keeps a rewarded video loaded by itself";

  a.ads.show_interstitial();
  EXPECT_EQ(a.ads.full_screen(), FullScreenKind::Interstitial);
  // A loaded interstitial is good for one showing, so it stops being ready as soon as it is shown.
  EXPECT_FALSE(a.ads.is_interstitial_ready());
  a.Frames(1);
  EXPECT_EQ(shown, 1);
  // Clears the screen before the next ad is shown, as full_screen() reports a single kind at a
  // time.
  a.ads.close_full_screen();

  a.ads.show_rewarded_video();
  EXPECT_EQ(a.ads.full_screen(), FullScreenKind::RewardedVideo);
  a.Frames(1);
  EXPECT_EQ(closed, 0);
  a.ads.close_full_screen();
  a.Frames(1);
  EXPECT_EQ(closed, 1);
  // Exactly one answer is waiting, so closing started a new rewarded video but no new
  // interstitial; that one must be loaded again by the game.
  EXPECT_EQ(a.ads.waiting_answers(), 1u) << "the next rewarded video is loading";
}

TEST(SimulatedAds, EveryCallAndAnswerIsRecordedAndTheIdentifiersNeverAre) {
  Ads a;
  std::vector<std::string> logged;
  // The listener writes to a local vector by reference, so it is removed before the test ends.
  const int listener = add_log_listener([&](LogLevel, std::string_view t) { logged.emplace_back(t); });
  a.ads.initialize("secret-app-key", {AdUnit::RewardedVideo, AdUnit::Interstitial});
  a.ads.load_app_open_ad("secret-open-unit", ScreenOrientation::Portrait, AdRequest{}, [](auto, const AdError*) {});
  auto banner = a.ads.create_banner("secret-banner-unit", {360, 54}, AdPosition::Bottom);
  banner->load(AdRequest{});
  a.ads.answer_now();
  a.Frames(1);
  remove_log_listener(listener);
  // Calls are recorded when they are made and answers when they are delivered, in the order of the
  // requests. The exact list also shows that no identifier slipped into an event; the log lines
  // are searched separately below.
  EXPECT_EQ(a.Recorded(), (std::vector<std::string>{
                              "initialize: rewarded video, interstitial",
                              "load_app_open_ad: portrait",
                              "create_banner: 360x54 at the bottom",
                              "load_banner",
                              "rewarded_video_available",
                              "app_open_ad_loaded",
                              "banner_loaded",
                          }));
  for (const auto& line : logged) EXPECT_EQ(line.find("secret"), std::string::npos) << line;
}

TEST(SimulatedAds, IdentifiersComeFromTheirFileWithPlaceholdersForWhatIsMissingOrUnreadable) {
  const auto dir = std::filesystem::temp_directory_path() /
                   ("tilefall_ads_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  std::filesystem::create_directories(dir);
  // Default-constructed, these are the values expected wherever a file gives none.
  const AdIdentifiers placeholders;

  // The stream is a temporary that closes at the end of the statement, so the text is on disk
  // before it is read. The key app_open_unit_id is left out to see its placeholder survive.
  std::ofstream(dir / "partial.json") << R"({"banner_unit_id": "banner-from-file", "mediation_app_key": "key-from-file"})";
  const AdIdentifiers partial = read_ad_identifiers(dir / "partial.json");
  EXPECT_EQ(partial.banner_unit_id, "banner-from-file");
  EXPECT_EQ(partial.app_open_unit_id, placeholders.app_open_unit_id);
  EXPECT_EQ(partial.mediation_app_key, "key-from-file");

  EXPECT_EQ(read_ad_identifiers(dir / "missing.json").banner_unit_id, placeholders.banner_unit_id);

  // The JSON breaks off after a value that looks like an identifier, so a log line that quoted the
  // unreadable text would give it away.
  std::ofstream(dir / "broken.json") << R"({"banner_unit_id": "do-not-log-me", )";
  std::vector<std::string> logged;
  const int listener = add_log_listener([&](LogLevel, std::string_view t) { logged.emplace_back(t); });
  const AdIdentifiers broken = read_ad_identifiers(dir / "broken.json");
  remove_log_listener(listener);
  EXPECT_EQ(broken.banner_unit_id, placeholders.banner_unit_id);
  ASSERT_EQ(logged.size(), 1u);
  EXPECT_EQ(logged[0].find("do-not-log-me"), std::string::npos);

  // Anything but a small regular file is not read (a FIFO would block the start) and is left there.
  ASSERT_EQ(::mkfifo((dir / "fifo.json").c_str(), 0600), 0);
  // Reading this link to its end would never finish, since /dev/zero has no end.
  std::filesystem::create_symlink("/dev/zero", dir / "zero.json");
  std::filesystem::create_directories(dir / "folder.json");
  for (const char* name : {"fifo.json", "zero.json", "folder.json"}) {
    logged.clear();
    const int id = add_log_listener([&](LogLevel, std::string_view t) { logged.emplace_back(t); });
    const AdIdentifiers odd = read_ad_identifiers(dir / name);
    remove_log_listener(id);
    EXPECT_EQ(odd.banner_unit_id, placeholders.banner_unit_id) << name;
    EXPECT_EQ(logged.size(), 1u) << name;
    // symlink_status() looks at the link itself instead of following it, so this checks that the
    // entry in the folder is still there.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(dir / name))) << name;
  }
  std::filesystem::remove_all(dir);
}
