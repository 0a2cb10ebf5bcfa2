// What the game asks of its advertising services: the app-open ad, the interstitial, and whether a
// rewarded video is ready.
#pragma once

#include "platform/core/world.h"

/// The ad operations the menu calls, reached as world.system<Ads>(). The game registers one per
/// world; until ad services are built, that one is `NoAds`.
class Ads : public platform::System {
 public:
  /// `AppOpenAdManager.Instance.LoadAd()`: requests an app-open ad; the answer comes later.
  virtual void LoadAd() = 0;
  /// `AppOpenAdManager.Instance.ShowAdIfAvailable()`: shows the loaded app-open ad if it is fresh
  /// and none is on screen.
  virtual void ShowAdIfAvailable() = 0;
  /// The mediation service's answer to whether a rewarded video is available.
  virtual bool IsRewardedVideoAvailable() = 0;
  /// `MediationAdsScript.instance.ShowFullScreen()`: shows a ready interstitial, else starts
  /// loading one.
  virtual void ShowFullScreen() = 0;
};

/// The ad service that shows nothing: each request is only noted in the world's event record
/// (kind "ads", the operation's name), and no rewarded video is ever available.
class NoAds : public Ads {
 public:
  explicit NoAds(platform::World& world) : world_(world) {}

  void LoadAd() override { Note("LoadAd"); }
  void ShowAdIfAvailable() override { Note("ShowAdIfAvailable"); }
  bool IsRewardedVideoAvailable() override { return false; }
  void ShowFullScreen() override { Note("ShowFullScreen"); }

 private:
  void Note(const char* request) { world_.events().record("ads", request, "", world_.time().frame()); }
  platform::World& world_;
};
