#include "services/app_open_ad_manager.h"

#include "platform/core/log.h"
#include "services/ad_services.h"

namespace {
std::string AppOpenUnit(platform::World* world) {
  auto* service = world ? world->system<platform::ads::AdService>() : nullptr;
  return service ? service->identifiers().app_open_unit_id : std::string();
}
}  // namespace

AppOpenAdManager& AppOpenAdManager::Instance(platform::World& world) {
  if (AdServices* services = world.system<AdServices>()) return services->AppOpen();
  // A world without ad services (a tool's, a test's) gets a manager whose loads go unanswered.
  static thread_local AppOpenAdManager idle(nullptr);
  return idle;
}

// AD_UNIT_ID is declared before world_ and so is initialised first; it must be computed from the
// parameter, since world_ has no value yet.
AppOpenAdManager::AppOpenAdManager(platform::World* world) : AD_UNIT_ID(AppOpenUnit(world)), world_(world) {}

platform::ads::AdService* AppOpenAdManager::Service() const {
  return world_ ? world_->system<platform::ads::AdService>() : nullptr;
}

// An ad loaded at 08:00 is available at 11:59 but not at 12:00, as an age of exactly four hours
// fails the strict comparison.
bool AppOpenAdManager::IsAdAvailable() const {
  if (!ad || !loadTime) return false;
  return utcNow() - *loadTime < std::chrono::hours(4);
}

void AppOpenAdManager::LoadAd() {
  platform::ads::AdService* service = Service();
  if (!service) return;
  // The answer may come after the world has let the manager go; the handle tells.
  platform::Handle<AppOpenAdManager> self(this);
  service->load_app_open_ad(AD_UNIT_ID, platform::ads::ScreenOrientation::Portrait, platform::ads::AdRequest{},
                            [self](std::shared_ptr<platform::ads::AppOpenAd> loaded, const platform::ads::AdError* error) {
                              AppOpenAdManager* manager = self.get();
                              if (!manager) return;
                              // A failed load leaves `ad` and `loadTime` as they were, so an
                              // earlier ad that is still fresh can be shown.
                              if (error || !loaded) {
                                platform::log_info("Failed to load the ad. (reason: {})", error ? error->message : "");
                                return;
                              }
                              manager->ad = std::move(loaded);
                              platform::log_info("App open ad loaded");
                              // The age counts from the arrival of the answer, not from the
                              // request.
                              manager->loadTime = manager->utcNow();
                            });
}

void AppOpenAdManager::ShowAdIfAvailable() {
  if (!IsAdAvailable() || isShowingAd) return;
  platform::Handle<AppOpenAdManager> self(this);
  // Wraps a handler without arguments so that it runs only while the manager lives; the two events
  // that carry a value need their own lambdas below.
  auto call = [self](void (AppOpenAdManager::*handler)()) {
    return [self, handler] {
      if (AppOpenAdManager* m = self.get()) (m->*handler)();
    };
  };
  presented_ = ad->presented().connect(call(&AppOpenAdManager::HandleAdPresented));
  dismissed_ = ad->dismissed().connect(call(&AppOpenAdManager::HandleAdDismissed));
  failedToPresent_ = ad->failed_to_present().connect([self](const platform::ads::AdError& e) {
    if (AppOpenAdManager* m = self.get()) m->HandleAdFailedToPresent(e);
  });
  impression_ = ad->impression_recorded().connect(call(&AppOpenAdManager::HandleImpressionRecorded));
  paid_ = ad->paid().connect([self](const platform::ads::AdValue& v) {
    if (AppOpenAdManager* m = self.get()) m->HandlePaid(v);
  });
  // Shown last, so that the handlers are attached before the ad can report anything.
  ad->show();
}

void AppOpenAdManager::HandleAdPresented() {
  platform::log_info("Displayed app open ad");
  isShowingAd = true;
}

void AppOpenAdManager::HandleAdDismissed() {
  platform::log_info("Closed app open ad");
  // Clearing `ad` is enough to make IsAdAvailable false until the next load succeeds, even though
  // `loadTime` keeps its old value.
  ad = nullptr;
  isShowingAd = false;
  LoadAd();
}

void AppOpenAdManager::HandleAdFailedToPresent(const platform::ads::AdError& error) {
  platform::log_info("Failed to present the ad (reason: {})", error.message);
  ad = nullptr;
  LoadAd();
}

void AppOpenAdManager::HandleImpressionRecorded() { platform::log_info("Recorded ad impression"); }

void AppOpenAdManager::HandlePaid(const platform::ads::AdValue& value) {
  platform::log_info("Received paid event. (currency: {}, value: {})", value.currency_code, value.value);
}
