// The interstitial and the rewarded video of the ad-mediation service.
#pragma once

#include <string>

#include "platform/ads/notification.h"
#include "platform/core/component.h"
#include "platform/core/instance.h"

/// Initialises the mediation service when created and loads an interstitial half a second after
/// creation and after each one shown, with handlers that go with it when its scene goes.
class MediationAdsScript : public platform::Component {
  TILEFALL_COMPONENT(MediationAdsScript)
 public:
  /// The first live controller.
  static inline platform::Instance<MediationAdsScript> instance;

  /// The mediation service's application key; left empty, the deployment's key is taken.
  std::string Android_Id;

  /// Asks the service to load an interstitial.
  void LoadFullScreen();
  /// Shows the interstitial if one is ready, else starts loading one (nothing is shown this time).
  void ShowFullScreen();
  /// Asks the service to show a rewarded video, without asking first whether one is available.
  void ShowReward();
  /// The service showed an interstitial: the next one is loaded half a second later.
  void InterstitialAdSuccess();
  /// The player closed a rewarded video: an interstitial is loaded and a new battle starts.
  void RewardSuccess();

  void describe(platform::FieldVisitor& v) override;

 protected:
  void on_created() override;
  void on_shown() override;

 private:
  platform::ads::Connection interstitialShown_;
  platform::ads::Connection rewardedVideoClosed_;
};
