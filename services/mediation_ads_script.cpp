#include "services/mediation_ads_script.h"

#include "battle/scene_names.h"
#include "platform/ads/ad_service.h"
#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace {
constexpr float kLoadDelay = 0.5f;

platform::ads::AdService* Service(platform::World& world) { return world.system<platform::ads::AdService>(); }

// A handler runs only for a controller that is still in its scene.
MediationAdsScript* Live(const platform::Handle<MediationAdsScript>& self) {
  MediationAdsScript* s = self.get();
  return s && !s->object().destroying() ? s : nullptr;
}
}  // namespace

void MediationAdsScript::describe(platform::FieldVisitor& v) {
  // Android_Id is deployment data and stays out of the driver's and the tools' view.
  v.method("LoadFullScreen", [this](const platform::MethodCall&) { LoadFullScreen(); });
  v.method("ShowFullScreen", [this](const platform::MethodCall&) { ShowFullScreen(); });
  v.method("ShowReward", [this](const platform::MethodCall&) { ShowReward(); });
  v.method("InterstitialAdSuccess", [this](const platform::MethodCall&) { InterstitialAdSuccess(); });
  v.method("RewardSuccess", [this](const platform::MethodCall&) { RewardSuccess(); });
}

void MediationAdsScript::on_created() {
  instance.claim(this);
  platform::ads::AdService* service = Service(world());
  if (!service) return;
  if (Android_Id.empty()) Android_Id = service->identifiers().mediation_app_key;
  service->initialize(Android_Id, {platform::ads::AdUnit::RewardedVideo, platform::ads::AdUnit::Interstitial});
  invoke("LoadFullScreen", kLoadDelay, [this] { LoadFullScreen(); });
}

void MediationAdsScript::on_shown() {
  platform::ads::AdService* service = Service(world());
  if (!service) return;
  // Each enable attaches the pair again; the new connections replace the old ones, so a
  // controller enabled many times still answers each notification once.
  platform::Handle<MediationAdsScript> self(this);
  interstitialShown_ = service->interstitial_shown().connect([self] {
    if (MediationAdsScript* s = Live(self)) s->InterstitialAdSuccess();
  });
  rewardedVideoClosed_ = service->rewarded_video_closed().connect([self] {
    if (MediationAdsScript* s = Live(self)) s->RewardSuccess();
  });
}

void MediationAdsScript::LoadFullScreen() {
  if (platform::ads::AdService* service = Service(world())) service->load_interstitial();
}

void MediationAdsScript::ShowFullScreen() {
  platform::ads::AdService* service = Service(world());
  if (!service) return;
  if (service->is_interstitial_ready()) service->show_interstitial();
  else LoadFullScreen();
}

void MediationAdsScript::ShowReward() {
  if (platform::ads::AdService* service = Service(world())) service->show_rewarded_video();
}

void MediationAdsScript::InterstitialAdSuccess() { invoke("LoadFullScreen", kLoadDelay, [this] { LoadFullScreen(); }); }

void MediationAdsScript::RewardSuccess() {
  LoadFullScreen();
  world().load_scene(kSampleScene);
}
