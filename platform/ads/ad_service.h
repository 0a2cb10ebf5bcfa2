// The advertising services as the game meets them: a mobile ad network's banner and app-open ads,
// and an ad-mediation service's interstitial and rewarded video. This header is the one place that
// knows their operations; a backend (simulated_ads.h, or a real network beside it) implements them.
//
// Every answer and notification reaches its handler on the main thread, from the service's frame
// step, however the backend fetches its ads.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ads/notification.h"
#include "platform/core/system.h"

namespace platform::ads {

/// The deployment's ad identifiers, never logged or recorded: which banner and app-open ad units to
/// load, and the mediation service's application key.
struct AdIdentifiers {
  std::string banner_unit_id = "placeholder-banner-unit";
  std::string app_open_unit_id = "placeholder-app-open-unit";
  std::string mediation_app_key = "placeholder-mediation-key";
};

/// Reads the identifiers from a JSON file with the keys "banner_unit_id", "app_open_unit_id" and
/// "mediation_app_key", keeping the placeholder for a missing file or key, and for a file that
/// cannot be read with one log line that names the file, never its contents.
AdIdentifiers read_ad_identifiers(const std::filesystem::path& file);

/// The file the identifiers are read from: "ads.json" in the settings folder.
inline constexpr const char* kAdIdentifiersFile = "ads.json";

/// An ad request with no targeting: the default request.
struct AdRequest {};

/// A banner's size in density-independent pixels.
struct AdSize {
  int width = 0;
  int height = 0;
  /// Asks for the whole width of the screen.
  static constexpr int kFullWidth = -1;
};

enum class AdPosition { Top, Bottom };
enum class ScreenOrientation { Portrait, Landscape };

/// The ad units of the mediation service that an app initialises.
enum class AdUnit { RewardedVideo, Interstitial };

/// Why a load or a show failed.
struct AdError {
  std::string message;
};

/// What an impression earned.
struct AdValue {
  std::string currency_code;
  std::int64_t value = 0;
};

/// One banner on screen, taken away when the object is destroyed.
class BannerView {
 public:
  virtual ~BannerView() = default;
  /// Fetches an ad into the banner; it shows once loaded, unless hidden.
  virtual void load(const AdRequest& request) = 0;
  /// The banner's height and width on screen, in pixels.
  virtual float height_in_pixels() const = 0;
  virtual float width_in_pixels() const = 0;
  /// Takes the banner off the screen; it stays loaded.
  virtual void hide() = 0;
  /// Raised when an ad has loaded into the banner.
  Notification<>& loaded() { return loaded_; }

 protected:
  Notification<> loaded_;
};

/// A loaded app-open ad: shown once, full screen.
class AppOpenAd {
 public:
  virtual ~AppOpenAd() = default;
  /// Puts the ad on screen; its notifications tell what became of it.
  virtual void show() = 0;

  /// The player closed the ad.
  Notification<>& dismissed() { return dismissed_; }
  /// The ad could not be shown.
  Notification<const AdError&>& failed_to_present() { return failed_to_present_; }
  /// The ad is on screen.
  Notification<>& presented() { return presented_; }
  /// The network counted an impression.
  Notification<>& impression_recorded() { return impression_recorded_; }
  /// The impression earned money.
  Notification<const AdValue&>& paid() { return paid_; }

 protected:
  Notification<> dismissed_;
  Notification<const AdError&> failed_to_present_;
  Notification<> presented_;
  Notification<> impression_recorded_;
  Notification<const AdValue&> paid_;
};

/// The answer to an app-open load: exactly one of a loaded ad and an error.
using AppOpenLoadAnswer = std::function<void(std::shared_ptr<AppOpenAd> ad, const AdError* error)>;

/// The ad services of one world, reached as world.system<AdService>().
class AdService : public System {
 public:
  /// The deployment's identifiers.
  virtual const AdIdentifiers& identifiers() const = 0;

  // --- the ad network: banner ---------------------------------------------------------------

  /// The anchored adaptive banner size for the current orientation at `width` (kFullWidth: the
  /// screen's).
  virtual AdSize current_orientation_anchored_adaptive_banner_size(int width) = 0;
  /// Makes a banner of an ad unit at a size and a place on screen; it shows nothing until loaded.
  virtual std::unique_ptr<BannerView> create_banner(std::string_view unit_id, AdSize size, AdPosition position) = 0;

  // --- the ad network: app-open ad ----------------------------------------------------------

  /// Requests an app-open ad; `answer` is called once, later, with the ad or an error.
  virtual void load_app_open_ad(std::string_view unit_id, ScreenOrientation orientation, const AdRequest& request,
                                AppOpenLoadAnswer answer) = 0;

  // --- the mediation service ----------------------------------------------------------------

  /// Starts the mediation service with the application key and the ad units it serves.
  virtual void initialize(std::string_view app_key, const std::vector<AdUnit>& units) = 0;
  /// Starts fetching an interstitial.
  virtual void load_interstitial() = 0;
  virtual bool is_interstitial_ready() = 0;
  /// Shows the ready interstitial.
  virtual void show_interstitial() = 0;
  virtual bool is_rewarded_video_available() = 0;
  /// Shows a rewarded video.
  virtual void show_rewarded_video() = 0;
  /// Raised when an interstitial has been shown.
  Notification<>& interstitial_shown() { return interstitial_shown_; }
  /// Raised when the player has closed a rewarded video.
  Notification<>& rewarded_video_closed() { return rewarded_video_closed_; }

  // --- every full-screen ad -----------------------------------------------------------------

  /// Raised on the main thread the moment any full-screen ad (app-open, interstitial, rewarded
  /// video) has left the screen, before the next pointer event reaches the game, so that the game
  /// can keep a tap meant for the ad from landing on what is under it.
  Notification<>& full_screen_closed() { return full_screen_closed_; }

 protected:
  Notification<> interstitial_shown_;
  Notification<> rewarded_video_closed_;
  Notification<> full_screen_closed_;
};

}  // namespace platform::ads
