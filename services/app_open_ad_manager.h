// The app-open ad: loaded when the menu starts, shown on a later start while it is fresh.
#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/ads/ad_service.h"
#include "platform/core/handle.h"

namespace platform {
class World;
}  // namespace platform

/// The single app-open ad manager of a run, one per world, owned by that world's AdServices and
/// made on first use of Instance(): a plain object, not a scene component, that keeps the loaded
/// ad across scene loads.
class AppOpenAdManager {
 public:
  using Clock = std::chrono::system_clock;

  /// The manager of `world`'s run, made on first use and always the same one; null when the world
  /// has no ad services (a tool's, a test's), so that nothing is loaded or shown there.
  static AppOpenAdManager* Instance(platform::World& world);

  /// Made by the world's AdServices; `world` reaches the ad service (none: nothing ever loads).
  explicit AppOpenAdManager(platform::World* world);
  AppOpenAdManager(const AppOpenAdManager&) = delete;
  AppOpenAdManager& operator=(const AppOpenAdManager&) = delete;

  /// The app-open ad unit, from the deployment's settings.
  const std::string AD_UNIT_ID;
  /// The ad ready to show; cleared when it has been shown or failed to show.
  std::shared_ptr<platform::ads::AppOpenAd> ad;
  /// An app-open ad is on screen.
  bool isShowingAd = false;
  /// When `ad` finished loading (UTC); unset until a load succeeds.
  std::optional<Clock::time_point> loadTime;
  /// What "now" is in UTC; tests set it to move the clock.
  std::function<Clock::time_point()> utcNow = [] { return Clock::now(); };

  /// An ad is loaded and was loaded less than 4 hours ago.
  bool IsAdAvailable() const;
  /// Requests a new app-open ad; the answer comes later and either replaces `ad` or is logged.
  void LoadAd();
  /// Shows the loaded ad if it is fresh and none is on screen, with its five handlers attached.
  void ShowAdIfAvailable();

  const platform::LifetimeToken& lifetime() const { return life_; }

 private:
  void HandleAdPresented();
  void HandleAdDismissed();
  void HandleAdFailedToPresent(const platform::ads::AdError& error);
  void HandleImpressionRecorded();
  void HandlePaid(const platform::ads::AdValue& value);
  platform::ads::AdService* Service() const;

  platform::World* world_;
  platform::LifetimeToken life_ = std::make_shared<platform::Lifetime>();
  // The handlers on the ad being shown; attaching them again replaces them.
  platform::ads::Connection presented_, dismissed_, failedToPresent_, impression_, paid_;
};
