#include "platform/ads/simulated_ads.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <limits>

#include "platform/ads/placeholder_art.h"
#include "platform/app/app_pause.h"
#include "platform/core/world.h"
#include "platform/ui/ui_system.h"

namespace platform::ads {

namespace {
constexpr double kNever = std::numeric_limits<double>::infinity();
constexpr const char* kLoadError = "No fill from the simulated ad network.";
constexpr const char* kReplacedLoad = "Newer loads of this ad unit took its place.";
constexpr const char* kPresentError = "The simulated ad network could not show the ad.";

// Screens of phones are about 640 density-independent pixels tall, whatever their pixel count.
float density_of(Vec2 screen) { return std::max(1.0f, screen.y / 640.0f); }
}  // namespace

// Names match exactly, case included, and anything else gives no mode, leaving the fallback to the
// caller. Keep the list in step with ads_mode_name(), its inverse.
std::optional<AdsMode> parse_ads_mode(std::string_view name) {
  if (name == "off") return AdsMode::Off;
  if (name == "ok") return AdsMode::Ok;
  if (name == "fail") return AdsMode::Fail;
  if (name == "slow") return AdsMode::Slow;
  return std::nullopt;
}

std::string_view ads_mode_name(AdsMode mode) {
  switch (mode) {
    case AdsMode::Off: return "off";
    case AdsMode::Ok: return "ok";
    case AdsMode::Fail: return "fail";
    case AdsMode::Slow: return "slow";
  }
  // Reached only by a value outside the enumeration.
  return "ok";
}

// Starts from the default settings and changes only what the mode needs, so Ok is the defaults
// with the given clock. Fail breaks both halves: loads are refused, and so is showing an ad that
// had loaded earlier.
SimulatedAdsConfig SimulatedAdsConfig::of(AdsMode mode, Clock clock) {
  SimulatedAdsConfig c;
  c.clock = clock;
  switch (mode) {
    case AdsMode::Off: c.loads = Loads::Never; break;
    case AdsMode::Ok: break;
    case AdsMode::Fail:
      c.loads = Loads::Fail;
      c.fail_presents = true;
      break;
    case AdsMode::Slow: c.delay = 8.0; break;
  }
  return c;
}

// Works the mode back from the settings, loads first: a config whose loads fail is Fail whatever
// its delay. With working loads a delay of 8 seconds or more reads as Slow and 7.9 as Ok.
// fail_presents is not looked at, so setting it alone does not change the name.
AdsMode SimulatedAdsConfig::mode() const {
  if (loads == Loads::Never) return AdsMode::Off;
  if (loads == Loads::Fail) return AdsMode::Fail;
  return delay >= SimulatedAdsConfig::of(AdsMode::Slow, clock).delay ? AdsMode::Slow : AdsMode::Ok;
}

std::string_view full_screen_name(FullScreenKind kind) {
  switch (kind) {
    case FullScreenKind::AppOpen: return "app open ad";
    case FullScreenKind::Interstitial: return "interstitial";
    case FullScreenKind::RewardedVideo: return "rewarded video";
  }
  return "";
}

// --- the ad objects the game holds ---------------------------------------------------------------

class SimulatedAds::Banner : public BannerView {
 public:
  Banner(SimulatedAds& service, std::uint64_t id) : service_(&service), id_(id) {}
  // Destroying the view is what removes the banner from the service, and with it the raw view
  // pointer kept in banners_. When the handle yields no service there is nothing left to tell.
  ~Banner() override {
    if (SimulatedAds* s = service_.get()) s->banner_gone(id_);
  }
  void load(const AdRequest&) override {
    if (SimulatedAds* s = service_.get()) s->banner_load(id_);
  }
  float height_in_pixels() const override { return pixels().y; }
  float width_in_pixels() const override { return pixels().x; }
  void hide() override {
    if (SimulatedAds* s = service_.get()) s->banner_hide(id_);
  }
  void raise_loaded() { loaded_.raise(); }

 private:
  // Worked out anew at each call, so the answer follows a change of screen size. It rounds as
  // banners_on_screen() does, to agree with what is drawn: 320 x 50 on a screen 1280 pixels tall
  // has density 2 and gives 640 x 100. Without the service or the banner's entry both sides are 0.
  Vec2 pixels() const {
    SimulatedAds* s = service_.get();
    if (!s) return {};
    auto it = s->banners_.find(id_);
    if (it == s->banners_.end()) return {};
    const float density = density_of(s->world_.input().screen_size());
    return {std::round(it->second.size.width * density), std::round(it->second.size.height * density)};
  }
  Handle<SimulatedAds> service_;
  std::uint64_t id_;
};

// The raise functions let the service reach notifications that the base class keeps protected. The
// service calls them from queued closures, not from inside show().
class SimulatedAds::OpenAd : public AppOpenAd {
 public:
  OpenAd(SimulatedAds& service, std::uint64_t id) : service_(&service), id_(id) {}
  void show() override {
    if (SimulatedAds* s = service_.get()) s->show_app_open(id_);
  }
  void raise_dismissed() { dismissed_.raise(); }
  void raise_failed_to_present(const AdError& e) { failed_to_present_.raise(e); }
  void raise_presented() { presented_.raise(); }
  void raise_impression() { impression_recorded_.raise(); }
  void raise_paid(const AdValue& v) { paid_.raise(v); }
  bool shown = false;  // an app-open ad is shown once

 private:
  Handle<SimulatedAds> service_;
  std::uint64_t id_;
};

// What the interface draws for the service: the banners, then the full-screen placeholder.
class SimulatedAds::Placeholder : public ui::Overlay {
 public:
  explicit Placeholder(SimulatedAds& service) : service_(service) {}
  void paint(ui::Painter& painter, Vec2 screen) override {
    for (const BannerOnScreen& b : service_.banners_on_screen()) paint_banner(painter, b.screen, screen);
    if (service_.shown_) paint_full_screen(painter, screen, full_screen_name(service_.shown_->kind));
  }
  bool take_pointer(const PointerEvent& e) override { return service_.take_pointer(e); }
  std::string name() const override { return service_.what_is_shown(); }

 private:
  SimulatedAds& service_;
};

// --- the service ---------------------------------------------------------------------------------

SimulatedAds::SimulatedAds(World& world, SimulatedAdsConfig config, AdIdentifiers identifiers)
    : world_(world), config_(config), identifiers_(std::move(identifiers)),
      overlay_(std::make_shared<Placeholder>(*this)) {
  // The interface may not exist yet at this point; input() and frame() try again until the overlay
  // is attached.
  attach_overlay();
  if (config_.clock == SimulatedAdsConfig::Clock::Wall) start_thread();
}

// The clock thread works on this object's members, so it has to be joined before they go.
SimulatedAds::~SimulatedAds() { stop_thread(); }

void SimulatedAds::set_config(const SimulatedAdsConfig& config) {
  const auto before = config_.clock;
  const bool thread_after = config.clock == SimulatedAdsConfig::Clock::Wall && config.clock_thread;
  if (!thread_after) stop_thread();
  {
    // Waiting answers keep the time they have left, counted on the new clock.
    std::lock_guard lock(mutex_);
    const double old_now = before == SimulatedAdsConfig::Clock::Wall ? wall_seconds() : game_time_;
    const double new_now = config.clock == SimulatedAdsConfig::Clock::Wall ? wall_seconds() : game_time_;
    for (Waiting& w : waiting_) {
      if (config.clock == SimulatedAdsConfig::Clock::Manual) w.due = kNever;
      else if (std::isinf(w.due)) w.due = new_now + config.delay;
      else w.due = new_now + (w.due - old_now);
    }
  }
  config_ = config;
  if (thread_after && !clock_thread_.joinable()) start_thread();
  wake_.notify_all();
}

// Releases every waiting answer in the order of asking, whatever its due time or the clock. It
// only queues them; the closures run at the next deliver_due().
void SimulatedAds::answer_now() {
  std::lock_guard lock(mutex_);
  std::sort(waiting_.begin(), waiting_.end(), [](const Waiting& a, const Waiting& b) { return a.id < b.id; });
  for (const Waiting& w : waiting_) due_.push_back(w.id);
  waiting_.clear();
  due_ready_.notify_all();
}

std::size_t SimulatedAds::waiting_answers() const {
  std::lock_guard lock(mutex_);
  return waiting_.size();
}

bool SimulatedAds::wait_until_due(std::chrono::milliseconds timeout) {
  std::unique_lock lock(mutex_);
  if (config_.clock == SimulatedAdsConfig::Clock::Wall && !config_.clock_thread) {
    make_due_by_the_wall_clock(wall_seconds());
    return !due_.empty();
  }
  return due_ready_.wait_for(lock, timeout, [this] { return !due_.empty(); });
}

double SimulatedAds::wall_seconds() const {
  // The steady clock does not jump when the system time is changed, so a wait is neither cut short
  // nor stretched. Its readings mean something only relative to each other.
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

// Records an event under "ads" with the current frame number. Callers pass sizes, kinds and
// outcomes; keep unit ids and the application key out of the detail, since they must not be
// recorded.
void SimulatedAds::note(std::string_view name, std::string detail) {
  world_.events().record("ads", std::string(name), std::move(detail), world_.time().frame());
}

std::uint64_t SimulatedAds::later(std::function<void()> answer) {
  const std::uint64_t id = next_id_++;
  answers_[id] = std::move(answer);
  {
    std::lock_guard lock(mutex_);
    double due = kNever;
    if (config_.clock == SimulatedAdsConfig::Clock::Wall) due = wall_seconds() + config_.delay;
    if (config_.clock == SimulatedAdsConfig::Clock::Game) due = game_time_ + config_.delay;
    waiting_.push_back({id, due});
  }
  wake_.notify_all();
  return id;
}

void SimulatedAds::forget(std::uint64_t id) {
  answers_.erase(id);
  std::lock_guard lock(mutex_);
  std::erase_if(waiting_, [id](const Waiting& w) { return w.id == id; });
  std::erase(due_, id);
}

// Skips the waiting list, so the configured delay and the clock play no part: even on the manual
// clock the closure runs at the next deliver_due(). Calls made one after another are answered in
// that order.
void SimulatedAds::soon(std::function<void()> answer) {
  const std::uint64_t id = next_id_++;
  answers_[id] = std::move(answer);
  std::lock_guard lock(mutex_);
  due_.push_back(id);
}

// --- the clock -----------------------------------------------------------------------------------

void SimulatedAds::start_thread() {
  if (!config_.clock_thread || clock_thread_.joinable()) return;  // without one, each frame reads the clock
  {
    std::lock_guard lock(mutex_);
    stopping_ = false;
  }
  clock_thread_ = std::thread([this] { watch_the_clock(); });
}

void SimulatedAds::stop_thread() {
  {
    std::lock_guard lock(mutex_);
    // Set under the lock so that the thread cannot check the flag, miss the wake-up and then sleep
    // on while join() waits for it.
    stopping_ = true;
  }
  wake_.notify_all();
  // Not joinable when no thread was started or it has already been joined, which makes the call
  // harmless on the other clocks.
  if (clock_thread_.joinable()) clock_thread_.join();
}

// The service's own thread: it only moves answers from waiting to due when their time comes. The
// answers themselves, and everything they touch, stay on the main thread.
void SimulatedAds::watch_the_clock() {
  std::unique_lock lock(mutex_);
  while (!stopping_) {
    if (waiting_.empty()) {
      wake_.wait(lock);
      continue;
    }
    const double now = wall_seconds();
    make_due_by_the_wall_clock(now);
    double next = kNever;
    for (const Waiting& w : waiting_) next = std::min(next, w.due);
    if (std::isinf(next)) wake_.wait(lock);
    else wake_.wait_for(lock, std::chrono::duration<double>(next - now));
  }
}

void SimulatedAds::make_due_by_the_wall_clock(double now) {
  std::vector<Waiting> still;
  std::vector<Waiting> ready;
  for (const Waiting& w : waiting_) (w.due <= now ? ready : still).push_back(w);
  std::sort(ready.begin(), ready.end(), [](const Waiting& a, const Waiting& b) {
    return a.due != b.due ? a.due < b.due : a.id < b.id;
  });
  for (const Waiting& w : ready) due_.push_back(w.id);
  if (!ready.empty()) due_ready_.notify_all();
  waiting_ = std::move(still);
}

// --- the frame -----------------------------------------------------------------------------------

void SimulatedAds::attach_overlay() {
  if (overlay_attached_) return;
  if (auto* ui = world_.system<ui::UiSystem>()) {
    ui->add_overlay(overlay_);
    overlay_attached_ = true;
  }
}

void SimulatedAds::input(World& world) {
  attach_overlay();
  // Without an interface nothing else shows the pointer to the placeholder.
  if (!overlay_attached_)
    for (const PointerEvent& e : world.input().pointer_events()) take_pointer(e);
  // Escape (a phone's back button) closes the ad on screen, and only that: the game beneath does
  // not also act on it.
  const auto& keys = world.input().key_events();
  for (std::size_t i = 0; i < keys.size(); ++i)
    if (keys[i].down && !keys[i].handled && keys[i].key == "Escape" && shown_) {
      world.input().set_key_handled(i);
      close_full_screen();
    }
}

void SimulatedAds::frame(World&, float dt) {
  attach_overlay();
  if (config_.clock == SimulatedAdsConfig::Clock::Game) {
    game_time_ += dt;
    std::lock_guard lock(mutex_);
    std::vector<Waiting> still;
    for (const Waiting& w : waiting_) {
      if (w.due <= game_time_) due_.push_back(w.id);
      else still.push_back(w);
    }
    waiting_ = std::move(still);
  } else if (config_.clock == SimulatedAdsConfig::Clock::Wall && !config_.clock_thread) {
    std::lock_guard lock(mutex_);
    make_due_by_the_wall_clock(wall_seconds());
  }
  deliver_due();
}

void SimulatedAds::deliver_due() {
  std::vector<std::uint64_t> ids;
  {
    std::lock_guard lock(mutex_);
    // Taking the whole list lets the lock go before any answer runs; an answer may call later() or
    // soon(), which lock mutex_ again.
    ids.swap(due_);
  }
  // Answers queued by these answers wait for the next frame.
  for (std::uint64_t id : ids) {
    auto it = answers_.find(id);
    if (it == answers_.end()) continue;
    // Moved out and erased before the call, because the answer may add entries to answers_ while
    // it runs.
    std::function<void()> answer = std::move(it->second);
    answers_.erase(it);
    answer();
  }
}

// --- full screen ---------------------------------------------------------------------------------

bool SimulatedAds::fill_screen(FullScreenKind kind, std::uint64_t ad) {
  if (shown_) return false;
  // Only an app-open ad passes a real id, needed to find the object to notify on closing; the
  // other kinds pass 0.
  shown_ = Shown{kind, ad};
  note("full_screen_shown", std::string(full_screen_name(kind)));
  // Over the whole screen the ad stops the game beneath, as a phone's ad does the app.
  if (auto* pause = world_.system<AppPause>()) pause->cover();
  return true;
}

std::optional<FullScreenKind> SimulatedAds::full_screen() const {
  if (!shown_) return std::nullopt;
  return shown_->kind;
}

std::optional<ui::Rect> SimulatedAds::close_mark() const {
  if (!shown_) return std::nullopt;
  return full_screen_close_mark(world_.input().screen_size());
}

std::string SimulatedAds::what_is_shown() const {
  if (shown_) return "the full-screen " + std::string(full_screen_name(shown_->kind));
  return "the banner ad";
}

bool SimulatedAds::close_full_screen() {
  if (!shown_) return false;
  const Shown closed = *shown_;
  shown_.reset();
  note("full_screen_closed", std::string(full_screen_name(closed.kind)));
  if (auto* pause = world_.system<AppPause>()) pause->uncover();
  // At once, not in the next frame: the player's next tap may come in the next frame's input.
  full_screen_closed_.raise();
  switch (closed.kind) {
    case FullScreenKind::AppOpen:
      soon([this, id = closed.ad] {
        note("app_open_ad_dismissed");
        auto it = open_ads_.find(id);
        if (auto ad = it == open_ads_.end() ? nullptr : it->second.lock()) ad->raise_dismissed();
      });
      break;
    case FullScreenKind::Interstitial:
      soon([this] { note("interstitial_closed"); });
      break;
    case FullScreenKind::RewardedVideo:
      soon([this] {
        note("rewarded_video_closed");
        rewarded_video_closed_.raise();
      });
      load_rewarded_video();
      break;
  }
  return true;
}

bool SimulatedAds::take_pointer(const PointerEvent& e) {
  // True when this pointer went down on an ad. Returning true below means the ad takes the event.
  // A press begun before a full-screen ad appeared has its release taken but does not close the
  // ad, while one begun on an ad that Escape then closed is still taken, so the game gets no stray
  // release.
  const bool mine = pressed_on_ad_.count(e.pointer) != 0;
  switch (e.kind) {
    case PointerEvent::Kind::Down:
      if (shown_) {
        pressed_on_ad_.insert(e.pointer);
        return true;
      }
      for (const BannerOnScreen& b : banners_on_screen())
        if (b.screen.contains(e.position)) {
          note("banner_clicked");
          pressed_on_ad_.insert(e.pointer);
          return true;
        }
      return false;
    case PointerEvent::Kind::Drag: return mine || shown_;
    case PointerEvent::Kind::Up:
      if (!mine) return shown_.has_value();
      pressed_on_ad_.erase(e.pointer);
      if (shown_) close_full_screen();
      return true;
  }
  return false;
}

// --- banner --------------------------------------------------------------------------------------

AdSize SimulatedAds::current_orientation_anchored_adaptive_banner_size(int width) {
  // A banner spans the safe area's width, as the real networks' adaptive banners do.
  const Vec2 screen = world_.input().screen_size();
  const float density = density_of(screen);
  const float safe_width = world_.input().safe_max().x - world_.input().safe_min().x;
  // A 1080 x 1920 screen has density 3; a safe width of 1080 then gives 360, and the height below
  // comes to 54.
  const int full = static_cast<int>(std::round(safe_width / density));
  AdSize size;
  // A request wider than the safe area is cut to it, and a negative one other than kFullWidth
  // becomes 0. The height limits act at both ends: width 320 gives 48, raised to 50, and 800 gives
  // 120, lowered to 90.
  size.width = width == AdSize::kFullWidth ? full : std::clamp(width, 0, full);
  // About a sixth of the width as tall, within the heights that banners come in.
  size.height = std::clamp(static_cast<int>(std::round(size.width * 0.15)), 50, 90);
  return size;
}

std::unique_ptr<BannerView> SimulatedAds::create_banner(std::string_view unit_id, AdSize size, AdPosition position) {
  const std::uint64_t id = next_id_++;
  auto view = std::make_unique<Banner>(*this, id);
  // The pointer does not own the view, which belongs to the caller. Of the unit id only its
  // absence is kept; an empty one is accepted here and fails at load.
  banners_[id] = BannerState{view.get(), size, position, false, false, unit_id.empty()};
  note("create_banner", std::to_string(size.width) + "x" + std::to_string(size.height) +
                            (position == AdPosition::Bottom ? " at the bottom" : " at the top"));
  return view;
}

void SimulatedAds::banner_load(std::uint64_t id) {
  auto it = banners_.find(id);
  if (it == banners_.end()) return;
  note("load_banner");
  if (config_.loads == SimulatedAdsConfig::Loads::Never) return;
  if (it->second.loading) return;  // the load under way answers this one too
  const bool fails = config_.loads == SimulatedAdsConfig::Loads::Fail || it->second.no_unit;
  it->second.loading = later([this, id, fails] {
    auto b = banners_.find(id);
    if (b == banners_.end()) return;
    b->second.loading = 0;
    if (fails) {
      note("banner_failed_to_load", b->second.no_unit ? "the ad unit is missing" : kLoadError);
      return;
    }
    b->second.loaded = true;
    note("banner_loaded");
    b->second.view->raise_loaded();
  });
}

void SimulatedAds::banner_hide(std::uint64_t id) {
  auto it = banners_.find(id);
  if (it == banners_.end()) return;
  // Loading does not clear this, so a load that finishes after hide() still raises its
  // notification but puts nothing on screen.
  it->second.hidden = true;
  note("hide_banner");
}

void SimulatedAds::banner_gone(std::uint64_t id) {
  auto it = banners_.find(id);
  if (it == banners_.end()) return;
  // Nobody is left to hear its load.
  if (it->second.loading) forget(it->second.loading);
  banners_.erase(it);
  note("destroy_banner");
}

// Both painting and the tap test use this list, so a banner can be hit exactly where it is drawn.
// A 320 wide banner at density 3 is 960 pixels and starts at x = 60 in a safe area from 0 to 1080.
// With y growing upwards, a top banner hangs down from hi.y.
std::vector<BannerOnScreen> SimulatedAds::banners_on_screen() const {
  std::vector<BannerOnScreen> out;
  const Vec2 screen = world_.input().screen_size();
  const float density = density_of(screen);
  // Anchored inside the safe area: above a phone's gesture bar, below its notch.
  const Vec2 lo = world_.input().safe_min(), hi = world_.input().safe_max();
  for (const auto& [id, b] : banners_) {
    if (!b.loaded || b.hidden) continue;
    const float w = std::round(b.size.width * density), h = std::round(b.size.height * density);
    const float x = std::round(lo.x + (hi.x - lo.x - w) * 0.5f);
    const float y = b.position == AdPosition::Bottom ? lo.y : hi.y - h;
    out.push_back({ui::Rect{{x, y}, {x + w, y + h}}, b.position});
  }
  return out;
}

// --- app-open ad ---------------------------------------------------------------------------------

void SimulatedAds::load_app_open_ad(std::string_view unit_id, ScreenOrientation orientation, const AdRequest&,
                                    AppOpenLoadAnswer answer) {
  note("load_app_open_ad", orientation == ScreenOrientation::Portrait ? "portrait" : "landscape");
  if (!answer || config_.loads == SimulatedAdsConfig::Loads::Never) return;
  const bool no_unit = unit_id.empty();
  const bool fails = no_unit || config_.loads == SimulatedAdsConfig::Loads::Fail;
  const std::string unit(unit_id);
  std::deque<AppOpenLoad>& loads = app_open_loads_[unit];
  while (loads.size() >= kLoadsPerUnit) {
    // The oldest is answered, at once and with an error, instead of waiting beside the others.
    forget(loads.front().answer);
    soon([this, reply = std::move(loads.front().reply)] {
      const AdError error{kReplacedLoad};
      note("app_open_ad_failed_to_load", error.message);
      reply(nullptr, &error);
    });
    loads.pop_front();
  }
  auto own = std::make_shared<std::uint64_t>(0);  // the answer's id, known once it is queued
  *own = later([this, answer, fails, no_unit, unit, own] {
    if (auto it = app_open_loads_.find(unit); it != app_open_loads_.end()) {
      std::erase_if(it->second, [&](const AppOpenLoad& l) { return l.answer == *own; });
      if (it->second.empty()) app_open_loads_.erase(it);
    }
    if (fails) {
      const AdError error{no_unit ? "The ad unit is missing." : kLoadError};
      note("app_open_ad_failed_to_load", error.message);
      answer(nullptr, &error);
      return;
    }
    const std::uint64_t id = next_id_++;
    auto ad = std::make_shared<OpenAd>(*this, id);
    open_ads_[id] = ad;
    note("app_open_ad_loaded");
    answer(ad, nullptr);
  });
  loads.push_back(AppOpenLoad{*own, std::move(answer)});
}

void SimulatedAds::show_app_open(std::uint64_t id) {
  note("show_app_open_ad");
  auto it = open_ads_.find(id);
  std::shared_ptr<OpenAd> ad = it == open_ads_.end() ? nullptr : it->second.lock();
  if (!ad) return;
  // The first reason that applies is reported, and only through soon(), so the handler is not
  // called while the game is still inside show(). After a refusal for either of the last two
  // reasons the ad still counts as unshown and may be tried again.
  std::string failure;
  if (ad->shown) failure = "The ad has already been shown.";
  else if (config_.fail_presents) failure = kPresentError;
  else if (shown_) failure = "Another ad is on screen.";
  if (!failure.empty()) {
    soon([this, id, failure] {
      note("app_open_ad_failed_to_present", failure);
      auto found = open_ads_.find(id);
      if (auto a = found == open_ads_.end() ? nullptr : found->second.lock()) a->raise_failed_to_present(AdError{failure});
    });
    return;
  }
  ad->shown = true;
  fill_screen(FullScreenKind::AppOpen, id);
  // The network tells, in this order, that the ad is up, that it was seen and what it earned.
  soon([this, id] {
    note("app_open_ad_presented");
    auto found = open_ads_.find(id);
    if (auto a = found == open_ads_.end() ? nullptr : found->second.lock()) a->raise_presented();
  });
  soon([this, id] {
    note("app_open_ad_impression");
    auto found = open_ads_.find(id);
    if (auto a = found == open_ads_.end() ? nullptr : found->second.lock()) a->raise_impression();
  });
  soon([this, id] {
    const AdValue value{"USD", 1200};
    note("app_open_ad_paid", value.currency_code + " " + std::to_string(value.value));
    auto found = open_ads_.find(id);
    if (auto a = found == open_ads_.end() ? nullptr : found->second.lock()) a->raise_paid(value);
  });
}

// --- mediation -----------------------------------------------------------------------------------

void SimulatedAds::initialize(std::string_view app_key, const std::vector<AdUnit>& units) {
  std::string detail;
  for (AdUnit u : units) detail += std::string(detail.empty() ? "" : ", ") + (u == AdUnit::RewardedVideo ? "rewarded video" : "interstitial");
  note("initialize", detail);
  // Refused before any state changes, so a later call with a key still counts as the first.
  if (app_key.empty()) {
    note("initialize_failed", "the application key is missing");
    return;
  }
  const bool first = !initialized_;
  initialized_ = true;
  // Units add up over repeated calls; leaving one out later does not take it away.
  rewarded_unit_ = rewarded_unit_ || std::find(units.begin(), units.end(), AdUnit::RewardedVideo) != units.end();
  interstitial_unit_ = interstitial_unit_ || std::find(units.begin(), units.end(), AdUnit::Interstitial) != units.end();
  // The mediation service keeps a rewarded video loaded by itself.
  if (first && rewarded_unit_) load_rewarded_video();
}

void SimulatedAds::load_interstitial() {
  note("load_interstitial");
  if (!initialized_ || !interstitial_unit_) {
    note("interstitial_failed_to_load", "the mediation service is not initialised for interstitials");
    return;
  }
  // One load at a time, and none while one is ready.
  if (interstitial_loading_ || interstitial_ready_ || config_.loads == SimulatedAdsConfig::Loads::Never) return;
  interstitial_loading_ = true;
  const bool fails = config_.loads == SimulatedAdsConfig::Loads::Fail;
  later([this, fails] {
    // Cleared for both outcomes, so a failed load can be followed by another request.
    interstitial_loading_ = false;
    if (fails) {
      note("interstitial_failed_to_load", kLoadError);
      return;
    }
    interstitial_ready_ = true;
    note("interstitial_ready");
  });
}

bool SimulatedAds::is_interstitial_ready() {
  // Asking also leaves an event, so a caller that polls each frame fills the record.
  note("is_interstitial_ready", interstitial_ready_ ? "true" : "false");
  return interstitial_ready_;
}

void SimulatedAds::show_interstitial() {
  note("show_interstitial");
  if (!interstitial_ready_) {
    note("interstitial_failed_to_show", "no interstitial is ready");
    return;
  }
  if (config_.fail_presents || shown_) {
    // A failed presentation uses the interstitial up, whereas one refused because the screen is
    // taken stays ready for another try.
    if (config_.fail_presents) interstitial_ready_ = false;
    note("interstitial_failed_to_show", config_.fail_presents ? kPresentError : "another ad is on screen");
    return;
  }
  // Nothing reloads an interstitial by itself; the game has to call load_interstitial() again.
  interstitial_ready_ = false;
  fill_screen(FullScreenKind::Interstitial, 0);
  soon([this] {
    note("interstitial_shown");
    interstitial_shown_.raise();
  });
}

void SimulatedAds::load_rewarded_video() {
  // Called from initialize(), on closing a video and after a failed presentation; the flags let
  // these overlap without starting a second load.
  if (rewarded_loading_ || rewarded_available_ || config_.loads == SimulatedAdsConfig::Loads::Never) return;
  rewarded_loading_ = true;
  const bool fails = config_.loads == SimulatedAdsConfig::Loads::Fail;
  later([this, fails] {
    rewarded_loading_ = false;
    if (fails) {
      note("rewarded_video_failed_to_load", kLoadError);
      return;
    }
    rewarded_available_ = true;
    note("rewarded_video_available");
  });
}

bool SimulatedAds::is_rewarded_video_available() {
  note("is_rewarded_video_available", rewarded_available_ ? "true" : "false");
  return rewarded_available_;
}

void SimulatedAds::show_rewarded_video() {
  note("show_rewarded_video");
  if (!rewarded_available_) {
    note("rewarded_video_failed_to_show", "no rewarded video is available");
    return;
  }
  if (config_.fail_presents || shown_) {
    if (config_.fail_presents) {
      // Must be cleared first, or load_rewarded_video() would see a video still available and
      // return.
      rewarded_available_ = false;
      load_rewarded_video();
    }
    note("rewarded_video_failed_to_show", config_.fail_presents ? kPresentError : "another ad is on screen");
    return;
  }
  rewarded_available_ = false;
  // Showing raises no notification of its own; the game hears of a rewarded video when it is
  // closed.
  fill_screen(FullScreenKind::RewardedVideo, 0);
}

}  // namespace platform::ads
