// The full-width adaptive banner at the bottom of the screen.
#pragma once

#include <memory>

#include "platform/ads/ad_service.h"
#include "platform/core/component.h"
#include "platform/core/instance.h"

/// Requests a banner before its first frame and logs its size when it has loaded; the banner is
/// the component's and leaves the screen when the component goes with its scene.
class AdaptiveBanner : public platform::Component {
  TILEFALL_COMPONENT(AdaptiveBanner)
 public:
  /// The first banner component created; later ones do not replace it.
  static inline platform::Instance<AdaptiveBanner> instance;

  /// The current banner, none until requested.
  std::unique_ptr<platform::ads::BannerView> bannerView;

  /// Destroys the banner if there is one, then creates and loads a new one at the bottom.
  void RequestBanner();
  /// The banner has loaded: logs that it has and its size in pixels.
  void HandleAdLoaded();
  /// Hides the banner; it stays loaded.
  void HideBanner();

  void describe(platform::FieldVisitor& v) override;

 protected:
  void on_created() override;
  void on_first_frame() override;

 private:
  platform::ads::Connection loaded_;
};
