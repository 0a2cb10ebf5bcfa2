// The game's side of the ad services on one world.
#pragma once

#include <memory>

#include "platform/ads/notification.h"
#include "services/ads.h"

namespace platform {
class World;
}  // namespace platform

class AppOpenAdManager;

/// The ad operations the menu calls, each noted as an "ads" event and carried out by the game's ad
/// components over the platform's ad service, with the run's app-open ad manager. Whenever a
/// full-screen ad leaves the screen, buttons take no tap for `kTapGuardSeconds`.
class AdServices : public Ads {
 public:
  /// How long no button takes a tap after a full-screen ad closes: the finger that closed it, or
  /// one that meant to, would otherwise land on the button under it.
  static constexpr float kTapGuardSeconds = 0.5f;

  /// Joins the platform's ad service on `world`, if it already has one.
  explicit AdServices(platform::World& world);
  ~AdServices() override;

  /// The run's app-open ad manager, made on first use.
  AppOpenAdManager& AppOpen();

  /// `AppOpenAdManager.Instance.LoadAd()`.
  void LoadAd() override;
  /// `AppOpenAdManager.Instance.ShowAdIfAvailable()`.
  void ShowAdIfAvailable() override;
  /// The mediation service's answer; false without one.
  bool IsRewardedVideoAvailable() override;
  /// `MediationAdsScript.instance.ShowFullScreen()`; nothing when no controller is registered.
  void ShowFullScreen() override;

 private:
  void Note(const char* request);
  platform::World& world_;
  std::unique_ptr<AppOpenAdManager> appOpen_;
  platform::ads::Connection fullScreenClosed_;
};
