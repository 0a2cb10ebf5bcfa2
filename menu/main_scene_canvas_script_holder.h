// The menu controller: the player's name, level and progress, the settings toggles, the panels,
// the links and the start button.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"

class LevelUpShow;

namespace platform {
class GameObject;
struct Routine;
}  // namespace platform
namespace platform::ui {
class ImageWidget;
class InputField;
class Slider;
class Text;
}  // namespace platform::ui

/// Shows and edits the profile on the menu. Before its first frame it asks for the app-open ad,
/// fills the name field, the level and the bar, shows the toggles' looks, credits a waiting win
/// with `GetSlider` and shows the flag of the device's language; every frame it stores the name
/// field's text as the player's name. The menu's buttons call its public methods. A missing
/// designer reference skips its step.
class MainSceneCanvasScriptHolder : public platform::Component {
  TILEFALL_COMPONENT(MainSceneCanvasScriptHolder)
 public:
  /// The player's display name.
  platform::Handle<platform::ui::InputField> inputField;
  /// The button that opens the settings panel; hidden while the panel is open.
  platform::Handle<platform::GameObject> BtnSetting;
  /// The settings panel with the two toggles.
  platform::Handle<platform::GameObject> SettingPanel;
  /// What is hidden while the skin panel is open.
  std::vector<platform::Handle<platform::GameObject>> skinClose;
  /// The skin panel.
  platform::Handle<platform::GameObject> SkinPanel;
  /// The level shown, `Level` + 1.
  platform::Handle<platform::ui::Text> LevelText;
  /// The level-progress bar, 0 to 1: the stored "EXP".
  platform::Handle<platform::ui::Slider> slider;
  /// The notice for what is not available yet.
  platform::Handle<platform::GameObject> comingSoonPanel;
  /// The player's flag.
  platform::Handle<platform::ui::ImageWidget> CountryImage;
  /// The sound toggle's looks: 0 for sound on, 1 for sound off.
  std::vector<platform::Handle<platform::GameObject>> soundBtn;
  /// The vibration toggle's looks: 0 for haptics on, 1 for haptics off.
  std::vector<platform::Handle<platform::GameObject>> VibeBtn;
  /// The sound toggle's state, 0 (on) or 1 (off).
  int SoundValue = 0;
  /// The vibration toggle's state, 0 (on) or 1 (off).
  int VibeValue = 0;
  /// The notice that a link's page could not be opened (no browser, or the system refused).
  platform::Handle<platform::GameObject> linkFailedPanel;
  /// How long that notice stays after the last failed link, in seconds.
  float LinkFailedSeconds = 2.0f;
  /// How long the coming-soon notice stays after the first tap, in seconds; the scene sets it.
  float ComingSoonSeconds = 0.9f;
  /// Seconds after the menu appears during which no button takes a tap, so that a tap meant for
  /// an app-open ad that never came does not start a battle.
  float TapGuard = 0.5f;
  /// What the level box shows when a won battle raises the level.
  platform::Handle<LevelUpShow> levelUpShow;

  /// What one won battle adds to the bar.
  static constexpr float kWinExp = 0.34f;

  /// The start button: shows an interstitial when a rewarded video is reported available, then
  /// loads "SampleScene".
  void StartButtonClick();
  /// The sound toggle: flips the sound setting and stores it.
  void BtnSound();
  /// The vibration toggle: flips the vibration setting and stores it.
  void BtnVibe();
  /// True shows the settings panel and hides its button; false the reverse.
  void BtnSettingPanel(bool B);
  /// True shows the skin panel and hides everything in `skinClose`; false the reverse.
  void BtnSkinPanel(bool B);
  /// Shows the notice and hides it again 0.9 seconds later.
  void ComingSoonPanel();
  /// The delayed call that hides the notice.
  void ComingSoonClose();
  /// Opens `link` in the system's browser; anything but an http or https address is refused.
  /// When nothing opens, the link notice says so for `LinkFailedSeconds`.
  void LinkMeathd(const std::string& link);
  /// The delayed call that hides the link notice.
  void LinkFailedClose();
  /// Shows the toggles' looks for the profile's stored settings; hides nothing.
  void OneMoreButtonCheck();

  void describe(platform::FieldVisitor& v) override;

 protected:
  void on_first_frame() override;
  void on_frame() override;
  void on_hidden() override;

 private:
  /// Moves the bar from `startPos` to `endPos` over one second, then raises the level when the bar
  /// is full and stores the progress.
  platform::Routine GetSlider(float startPos, float endPos);
  /// The end of `GetSlider`: a full bar raises the level and empties; the bar is stored.
  void GetSliderEnd();
  /// Flips one toggle: shows the new look, hides the old, stores the setting under `key`.
  void FlipToggle(int& value, std::vector<platform::Handle<platform::GameObject>>& looks, int& setting,
                  const char* key);

  /// Where the running `GetSlider` is heading; credited at once if the menu goes before it ends.
  std::optional<float> sliderTarget_;
  platform::RoutineId sliderRoutine_ = 0;
  /// Failed links so far; only the close scheduled by the last one hides the link notice.
  int linkFailures_ = 0;
  /// The menu is going: a level raised now is stored without a show.
  bool leaving_ = false;
};
