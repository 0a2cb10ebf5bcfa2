#include "services/adaptive_banner.h"

#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

void AdaptiveBanner::describe(platform::FieldVisitor& v) {
  v.method("RequestBanner", [this](const platform::MethodCall&) { RequestBanner(); });
  v.method("HideBanner", [this](const platform::MethodCall&) { HideBanner(); });
}

void AdaptiveBanner::on_created() { instance.claim(this); }

void AdaptiveBanner::on_first_frame() { RequestBanner(); }

void AdaptiveBanner::RequestBanner() {
  auto* service = world().system<platform::ads::AdService>();
  if (!service) return;
  loaded_.reset();
  bannerView.reset();
  const platform::ads::AdSize size =
      service->current_orientation_anchored_adaptive_banner_size(platform::ads::AdSize::kFullWidth);
  bannerView = service->create_banner(service->identifiers().banner_unit_id, size, platform::ads::AdPosition::Bottom);
  // The callback holds a handle instead of a raw pointer, so a signal arriving after the component
  // is gone does nothing.
  platform::Handle<AdaptiveBanner> self(this);
  loaded_ = bannerView->loaded().connect([self] {
    if (AdaptiveBanner* b = self.get()) b->HandleAdLoaded();
  });
  // Loading starts after connecting, so even an immediate loaded signal reaches the handler.
  bannerView->load(platform::ads::AdRequest{});
}

void AdaptiveBanner::HandleAdLoaded() {
  platform::log_info("HandleAdLoaded event received");
  if (bannerView)
    platform::log_info("Ad Height: {}, width: {}", bannerView->height_in_pixels(), bannerView->width_in_pixels());
}

void AdaptiveBanner::HideBanner() {
  if (bannerView) bannerView->hide();
}
