// The game's side of the ad services on one world.
#pragma once

#include <memory>

#include "platform/core/world.h"
#include "services/ads.h"

class AppOpenAdManager;

/// The ad operations the menu calls, each noted as an "ads" event and carried out by the game's ad
/// components over the platform's ad service, with the run's app-open ad manager.
class AdServices : public Ads {
 public:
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
};
