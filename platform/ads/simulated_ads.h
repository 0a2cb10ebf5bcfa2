// The simulated ad services: the default backend on the desktop and in tests. Nothing is fetched
// from anywhere. Loads are answered after a delay (from a thread of its own on the wall clock, in
// game time, or only when told), full-screen ads are placeholders the player closes with a tap or
// Escape, and banners are placeholder strips at the bottom of the screen. Every call and every
// answer is recorded in world.events() as kind "ads".
#pragma once

#include <chrono>
#include <condition_variable>
#include <deque>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <thread>
#include <vector>

#include "platform/ads/ad_service.h"
#include "platform/core/handle.h"
#include "platform/core/input.h"
#include "platform/core/math.h"
#include "platform/ui/rect_transform.h"

namespace platform::ui {
class Overlay;
}

namespace platform::ads {

/// The command line's and the driver's names for the ways the simulated services behave.
enum class AdsMode {
  Off,   // "off": nothing is ever answered, so nothing shows
  Ok,    // "ok": every load answers with an ad after a second
  Fail,  // "fail": every load answers with an error, every show fails
  Slow,  // "slow": every load answers with an ad after eight seconds
};

/// The mode of a name ("off", "ok", "fail", "slow"), or nothing.
std::optional<AdsMode> parse_ads_mode(std::string_view name);
std::string_view ads_mode_name(AdsMode mode);

/// How the simulated services behave.
struct SimulatedAdsConfig {
  enum class Loads { Answer, Fail, Never };
  enum class Clock {
    Wall,    // the service's own thread answers when the delay has passed on the wall clock
    Game,    // answers when the delay has passed in the frames' game time
    Manual,  // answers only when answer_now() is called
  };
  Loads loads = Loads::Answer;
  /// Every show fails to present.
  bool fail_presents = false;
  /// Seconds from a load to its answer (Wall and Game).
  double delay = 1.0;
  Clock clock = Clock::Game;
  /// Whether the wall clock is watched by a thread of the service's own, or read by each frame: a
  /// page served by a plain static host runs without threads, and its frames are its only clock.
  bool clock_thread = kClockThread;

  /// The default: a thread wherever threads run, none in the browser's build.
#ifdef __EMSCRIPTEN__
  static constexpr bool kClockThread = false;
#else
  static constexpr bool kClockThread = true;
#endif

  /// The behaviour a mode names, on a clock.
  static SimulatedAdsConfig of(AdsMode mode, Clock clock);
  /// The mode that names this behaviour most nearly.
  AdsMode mode() const;
};

/// What a full-screen placeholder on screen stands for.
enum class FullScreenKind { AppOpen, Interstitial, RewardedVideo };
std::string_view full_screen_name(FullScreenKind kind);

/// A banner as it is drawn: its rectangle in screen pixels (y up).
struct BannerOnScreen {
  ui::Rect screen;
  AdPosition position = AdPosition::Bottom;
};

/// The simulated ad services of one world, found as world.system<AdService>() by the game. What
/// waits for an answer is bounded whatever the clock does: a banner's load goes with the banner,
/// and an app-open load beyond the few that may wait for one unit answers the oldest with an error.
class SimulatedAds : public AdService {
 public:
  explicit SimulatedAds(World& world, SimulatedAdsConfig config = {}, AdIdentifiers identifiers = {});
  ~SimulatedAds() override;

  // --- AdService ------------------------------------------------------------------------------
  const AdIdentifiers& identifiers() const override { return identifiers_; }
  AdSize current_orientation_anchored_adaptive_banner_size(int width) override;
  std::unique_ptr<BannerView> create_banner(std::string_view unit_id, AdSize size, AdPosition position) override;
  void load_app_open_ad(std::string_view unit_id, ScreenOrientation orientation, const AdRequest& request,
                        AppOpenLoadAnswer answer) override;
  void initialize(std::string_view app_key, const std::vector<AdUnit>& units) override;
  void load_interstitial() override;
  bool is_interstitial_ready() override;
  void show_interstitial() override;
  bool is_rewarded_video_available() override;
  void show_rewarded_video() override;

  // --- System ---------------------------------------------------------------------------------
  /// Closes the full-screen placeholder on Escape, and on a tap when the world has no interface.
  void input(World& world) override;
  /// Counts game time, then hands every due answer and notification to its handler.
  void frame(World& world, float dt) override;

  // --- control, for the driver and tests --------------------------------------------------------
  const SimulatedAdsConfig& config() const { return config_; }
  /// Changes how later requests are answered; a change of clock takes the waiting answers along.
  void set_config(const SimulatedAdsConfig& config);
  /// Makes every waiting answer due now; they reach their handlers in the next frame.
  void answer_now();
  /// Answers that are waiting for their time (not those that are due).
  std::size_t waiting_answers() const;
  /// Blocks until an answer is due for the next frame or `timeout` has passed; true if one is.
  /// Without the clock's thread it only looks: nothing else could make one due while it waited.
  bool wait_until_due(std::chrono::milliseconds timeout);
  /// Closes the full-screen placeholder as the player would; false when none is on screen.
  bool close_full_screen();
  /// The full-screen placeholder on screen, if any.
  std::optional<FullScreenKind> full_screen() const;
  /// The full-screen placeholder's close mark in screen pixels (y up); nothing when none is shown.
  std::optional<ui::Rect> close_mark() const;
  /// What the player sees of the ads for whoever says what took a tap: "the full-screen app open
  /// ad" while one is up, else "the banner ad".
  std::string what_is_shown() const;
  /// The banners that are loaded and shown, as drawn for the world's screen size.
  std::vector<BannerOnScreen> banners_on_screen() const;
  bool initialized() const { return initialized_; }
  /// Whether an interstitial is ready and a rewarded video available, without it counting as a call.
  bool interstitial_loaded() const { return interstitial_ready_; }
  bool rewarded_video_loaded() const { return rewarded_available_; }

  /// Sees a pointer event before the game and says whether it took it: every event while a
  /// placeholder is up (a tap, down and up on it, closes it), and a tap on a banner.
  bool take_pointer(const PointerEvent& e);

  const LifetimeToken& lifetime() const { return life_; }

 private:
  class Banner;
  class OpenAd;
  class Placeholder;
  friend class Banner;
  friend class OpenAd;
  friend class Placeholder;

  struct BannerState {
    Banner* view = nullptr;
    AdSize size;
    AdPosition position = AdPosition::Bottom;
    bool loaded = false;
    bool hidden = false;
    bool no_unit = false;  // made without an ad unit: every load fails
    std::uint64_t loading = 0;  // the answer its load waits for, if any
  };
  // An app-open load waiting for its answer. At most kLoadsPerUnit wait for one ad unit (the game
  // asks for one as the menu starts and one after an ad is closed), so that loads asked for while
  // the clock stands still cannot pile up.
  static constexpr std::size_t kLoadsPerUnit = 2;
  struct AppOpenLoad {
    std::uint64_t answer = 0;
    AppOpenLoadAnswer reply;
  };
  struct Waiting {
    std::uint64_t id;
    double due;  // seconds on the answer's clock: the wall clock's steady seconds, or game time
  };

  /// Queues `answer` to run on the main thread once the configured delay has passed on its clock;
  /// returns its id.
  std::uint64_t later(std::function<void()> answer);
  /// Takes a queued answer back, waiting or due; it never runs.
  void forget(std::uint64_t id);
  /// Queues `answer` for the next frame, whatever the clock.
  void soon(std::function<void()> answer);
  void note(std::string_view name, std::string detail = "");
  void deliver_due();
  void watch_the_clock();
  // Moves the waiting answers whose wall-clock time has come to the due ones; under mutex_.
  void make_due_by_the_wall_clock(double now);
  void start_thread();
  void stop_thread();
  void attach_overlay();
  double wall_seconds() const;

  void banner_load(std::uint64_t id);
  void banner_hide(std::uint64_t id);
  void banner_gone(std::uint64_t id);
  void show_app_open(std::uint64_t id);
  void load_rewarded_video();
  bool fill_screen(FullScreenKind kind, std::uint64_t ad);

  World& world_;
  SimulatedAdsConfig config_;
  AdIdentifiers identifiers_;
  LifetimeToken life_ = std::make_shared<Lifetime>();

  // Main thread only.
  std::map<std::uint64_t, std::function<void()>> answers_;
  std::map<std::uint64_t, BannerState> banners_;
  std::map<std::uint64_t, std::weak_ptr<OpenAd>> open_ads_;
  std::map<std::string, std::deque<AppOpenLoad>, std::less<>> app_open_loads_;
  std::uint64_t next_id_ = 1;
  double game_time_ = 0;
  bool initialized_ = false;
  bool rewarded_unit_ = false;
  bool interstitial_unit_ = false;
  bool interstitial_ready_ = false;
  bool interstitial_loading_ = false;
  bool rewarded_available_ = false;
  bool rewarded_loading_ = false;
  struct Shown {
    FullScreenKind kind;
    std::uint64_t ad;  // the app-open ad's id; 0 for the mediation's
  };
  std::optional<Shown> shown_;
  std::set<int> pressed_on_ad_;  // pointers that went down on a placeholder
  std::shared_ptr<ui::Overlay> overlay_;
  bool overlay_attached_ = false;

  // Shared with the clock thread, under mutex_.
  mutable std::mutex mutex_;
  std::condition_variable wake_;       // the clock thread: something new is waiting, or stop
  std::condition_variable due_ready_;  // a waiter of wait_until_due: something has become due
  std::vector<Waiting> waiting_;
  std::vector<std::uint64_t> due_;
  bool stopping_ = false;
  std::thread clock_thread_;
};

}  // namespace platform::ads
