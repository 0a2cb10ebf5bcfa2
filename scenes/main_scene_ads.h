// The ads of the menu scene "Main".
#pragma once

#include <string>

namespace platform { class World; }

namespace scenes {

/// The menu's ads: one object carrying the bottom banner and the interstitial and rewarded-video
/// controller. The mediation key and the ad units are the deployment's, never scene values.
struct AdsValues {
  std::string objectName = "Ads";
  /// A full-width banner under the menu.
  bool bottomBanner = true;
};

/// Builds the ads object of "Main": `AdaptiveBanner` (when asked for) and `MediationAdsScript`.
void BuildAds(platform::World& world, const AdsValues& values);

}  // namespace scenes
