/*
 * Puts the menu's ad components on a single object; the banner is optional, the interstitial and
 * rewarded-video controller is added regardless.
 */
#include "scenes/main_scene_ads.h"

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "services/adaptive_banner.h"
#include "services/mediation_ads_script.h"

namespace scenes {

void BuildAds(platform::World& world, const AdsValues& values) {
  auto& ads = world.create_object(values.objectName);
  if (values.bottomBanner) ads.add<AdaptiveBanner>();
  ads.add<MediationAdsScript>();
}

}  // namespace scenes
