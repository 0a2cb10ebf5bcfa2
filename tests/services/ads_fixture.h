// A world with the simulated ad services on the manual clock (answers come when a test says so),
// the game's ad services, and two tiny scenes: "Main" with the banner and the mediation
// controller, and "SampleScene" with nothing of the ads.
#pragma once

#include <string>
#include <vector>

#include "platform/ads/simulated_ads.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "services/ad_services.h"
#include "services/adaptive_banner.h"
#include "services/app_open_ad_manager.h"
#include "services/mediation_ads_script.h"
#include "tests/platform/core/recorded_events.h"

namespace ads_test {

inline platform::ads::SimulatedAdsConfig Manual() {
  platform::ads::SimulatedAdsConfig c;
  c.clock = platform::ads::SimulatedAdsConfig::Clock::Manual;
  return c;
}

/// Hears every log line while it lives.
struct LogCapture {
  std::vector<std::string> lines;
  int id;
  LogCapture() : id(platform::add_log_listener([this](platform::LogLevel, std::string_view t) { lines.emplace_back(t); })) {}
  ~LogCapture() { platform::remove_log_listener(id); }
  bool has(const std::string& line) const {
    for (const auto& l : lines)
      if (l == line) return true;
    return false;
  }
};

struct AdsWorld {
  static constexpr float kFrame = 0.02f;
  platform::World world;
  platform::ads::SimulatedAds& service;
  AdServices& services;
  LogCapture logs;

  explicit AdsWorld(platform::ads::SimulatedAdsConfig config = Manual())
      : service(world.add_system<platform::ads::SimulatedAds>(world, config)), services(world.add_system<AdServices>(world)) {
    platform::set_log_quiet(true);
    world.register_scene("Main", [](platform::World& w) {
      auto& ads = w.create_object("Ads");
      ads.add<AdaptiveBanner>();
      ads.add<MediationAdsScript>();
    });
    world.register_scene("SampleScene", [](platform::World& w) { w.create_object("Battle"); });
  }

  void Frames(int n) {
    for (int i = 0; i < n; ++i) world.frame(kFrame);
  }
  /// Answers everything that is waiting, and lets the answers arrive.
  void Answer() {
    service.answer_now();
    Frames(1);
  }
  /// How many times the service was asked `name`.
  int Count(const std::string& name) const { return recorded::Count(world, "ads", name); }
  /// The scenes loaded so far, in order.
  std::vector<std::string> Scenes() const { return recorded::Names(world, "scene"); }
};

}  // namespace ads_test
