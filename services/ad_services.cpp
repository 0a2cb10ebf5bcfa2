#include "services/ad_services.h"

#include "platform/ads/ad_service.h"
#include "platform/ui/ui_system.h"
#include "services/app_open_ad_manager.h"
#include "services/mediation_ads_script.h"

AdServices::AdServices(platform::World& world) : world_(world) {
  if (auto* service = world.system<platform::ads::AdService>())
    fullScreenClosed_ = service->full_screen_closed().connect([w = &world] {
      if (auto* ui = w->system<platform::ui::UiSystem>()) ui->hold_buttons(kTapGuardSeconds);
    });
}

// Defaulted here, where AppOpenAdManager is a complete type, because the unique_ptr must be able
// to delete it.
AdServices::~AdServices() = default;

AppOpenAdManager& AdServices::AppOpen() {
  if (!appOpen_) appOpen_ = std::make_unique<AppOpenAdManager>(&world_);
  return *appOpen_;
}

void AdServices::Note(const char* request) { world_.events().record("ads", request, "", world_.time().frame()); }

void AdServices::LoadAd() {
  Note("LoadAd");
  AppOpen().LoadAd();
}

void AdServices::ShowAdIfAvailable() {
  Note("ShowAdIfAvailable");
  AppOpen().ShowAdIfAvailable();
}

bool AdServices::IsRewardedVideoAvailable() {
  Note("IsRewardedVideoAvailable");
  auto* service = world_.system<platform::ads::AdService>();
  return service && service->is_rewarded_video_available();
}

void AdServices::ShowFullScreen() {
  Note("ShowFullScreen");
  if (MediationAdsScript* script = MediationAdsScript::instance.in(world_)) script->ShowFullScreen();
}
