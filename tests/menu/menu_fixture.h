// The real "Main" scene in a headless, seeded world, played with taps at screen positions.
#pragma once

#include <algorithm>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "app/game_services.h"
#include "menu/main_scene_canvas_script_holder.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/settings.h"
#include "platform/core/world.h"
#include "platform/ui/ui_system.h"
#include "services/ads.h"
#include "tests/platform/core/recorded_events.h"

namespace menu_test {

/// An ad service that answers the rewarded-video question as told and keeps every call.
class ToldAds : public Ads {
 public:
  explicit ToldAds(bool rewarded) : rewarded_(rewarded) {}
  void LoadAd() override { calls.emplace_back("LoadAd"); }
  void ShowAdIfAvailable() override { calls.emplace_back("ShowAdIfAvailable"); }
  bool IsRewardedVideoAvailable() override {
    calls.emplace_back("IsRewardedVideoAvailable");
    return rewarded_;
  }
  void ShowFullScreen() override { calls.emplace_back("ShowFullScreen"); }
  std::vector<std::string> calls;

 private:
  bool rewarded_;
};

struct MenuOptions {
  /// The settings store; an in-memory one when none is given.
  std::shared_ptr<platform::SettingsStore> store = nullptr;
  std::string language = "English";
  /// When set, the world's ad service reports a rewarded video as this says.
  std::optional<bool> rewarded = std::nullopt;
};

/// The game's world with its services, headless and seeded, keeping error lines.
struct Menu {
  platform::World world;
  ToldAds* ads = nullptr;
  std::string errors;
  int listener = 0;

  explicit Menu(MenuOptions options = {}) {
    world.random().reseed(7);
    world.set_language(options.language);
    world.set_settings(options.store ? options.store : std::make_shared<platform::SettingsStore>());
    if (options.rewarded) ads = &world.add_system<ToldAds>(*options.rewarded);
    tilefall::install_game(world, tilefall::ServiceChoice{false, false});
    listener = platform::add_log_listener([this](platform::LogLevel level, std::string_view line) {
      if (level == platform::LogLevel::Error) errors += std::string(line) + "\n";
    });
  }
  ~Menu() { platform::remove_log_listener(listener); }

  platform::SettingsStore& store() { return world.settings(); }
  /// Loads "Main"; its hooks before the first frame run in the next frame.
  void Load() { world.load_scene("Main"); }
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 50 + 0.5f); ++i) world.frame(0.02f);
  }
  MainSceneCanvasScriptHolder* Holder() { return world.find_component<MainSceneCanvasScriptHolder>(); }
  platform::ui::UiSystem& Ui() { return *world.system<platform::ui::UiSystem>(); }
  platform::GameObject* At(const std::string& path) { return world.find_path(path); }
  bool Shown(const std::string& path) {
    platform::GameObject* o = At(path);
    return o && o->shown_in_hierarchy();
  }
  /// A thumb's tap on the middle of the object at `path` as the last frame laid it out: down in
  /// one frame, up in the next. False when the object is not on screen.
  bool Tap(const std::string& path) {
    platform::GameObject* o = At(path);
    if (!o) return false;
    const auto placed = Ui().placement(*o);
    if (!placed) return false;
    const platform::Vec2 middle = placed->screen.center();
    world.input().queue(platform::PointerEvent{platform::PointerEvent::Kind::Down, middle});
    world.frame(0.02f);
    world.input().queue(platform::PointerEvent{platform::PointerEvent::Kind::Up, middle});
    world.frame(0.02f);
    return true;
  }
  /// The game's ad requests (the operations of `Ads`), in order, without the ad service's own notes.
  std::vector<std::string> AdEvents() {
    const std::vector<std::string> requests = {"LoadAd", "ShowAdIfAvailable", "IsRewardedVideoAvailable", "ShowFullScreen"};
    std::vector<std::string> out;
    for (const std::string& name : recorded::Names(world, "ads"))
      if (std::find(requests.begin(), requests.end(), name) != requests.end()) out.push_back(name);
    return out;
  }
};

/// Long enough after the menu appears for its buttons to take taps: they take none in the first
/// half second, as a player who taps at once finds.
inline constexpr float kPastTheTapGuard = 0.6f;

// Where the menu's pieces are.
inline const std::string kCanvas = "MenuCanvas";
inline const std::string kCard = kCanvas + "/ProfileCard/Face";
inline const std::string kNameField = kCard + "/NameField";
inline const std::string kSettingsButton = kCard + "/BtnSetting";
inline const std::string kStart = kCanvas + "/StartButton";
inline const std::string kSkins = kCanvas + "/ButtonRow/BtnSkins";
inline const std::string kShop = kCanvas + "/ButtonRow/BtnShop";
inline const std::string kMoreGames = kCanvas + "/ButtonRow/BtnMoreGames";
inline const std::string kSettingPanel = kCanvas + "/SettingPanel";
inline const std::string kSettingCard = kSettingPanel + "/Card/Face";
inline const std::string kSoundToggle = kSettingCard + "/SoundToggle";
inline const std::string kVibeToggle = kSettingCard + "/VibeToggle";
inline const std::string kSkinPanel = kCanvas + "/SkinPanel";
inline const std::string kNotice = kCanvas + "/ComingSoonPanel";
inline const std::string kLinkFailed = kCanvas + "/LinkFailedPanel";

}  // namespace menu_test
