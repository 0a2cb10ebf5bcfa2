#include "menu/main_scene_canvas_script_holder.h"

#include "battle/game_manager.h"
#include "battle/scene_names.h"
#include "battle/player_flag.h"
#include "menu/level_up_show.h"
#include "platform/app/open_url.h"
#include "platform/core/fields.h"
#include "platform/core/math.h"
#include "platform/core/object.h"
#include "platform/core/routine.h"
#include "platform/core/settings.h"
#include "platform/core/world.h"
#include "platform/ui/image_widget.h"
#include "platform/ui/input_field.h"
#include "platform/ui/slider.h"
#include "platform/ui/sprites.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/utf8_edit.h"
#include "services/ads.h"

namespace {

using Looks = std::vector<platform::Handle<platform::GameObject>>;

void Show(const platform::Handle<platform::GameObject>& object, bool shown) {
  if (platform::GameObject* o = object.get()) o->set_shown(shown);
}

// Frame times summed in floats fall a hair short of whole seconds; without this slack the
// one-second bar at 50 frames a second would last one frame longer.
constexpr float kFrameSlack = 1e-4f;

// A toggle has two looks; a stored switch other than 0 and 1 (an edited file) reads as off, so it
// never picks a look past the end of the pair.
int LookOf(int setting) { return setting == 0 ? 0 : 1; }

void ShowLook(const Looks& looks, int index, bool shown) {
  if (index >= 0 && static_cast<std::size_t>(index) < looks.size()) Show(looks[static_cast<std::size_t>(index)], shown);
}

}  // namespace

void MainSceneCanvasScriptHolder::describe(platform::FieldVisitor& v) {
  TILEFALL_FIELD(v, inputField);
  TILEFALL_FIELD(v, BtnSetting);
  TILEFALL_FIELD(v, SettingPanel);
  TILEFALL_FIELD(v, skinClose);
  TILEFALL_FIELD(v, SkinPanel);
  TILEFALL_FIELD(v, LevelText);
  TILEFALL_FIELD(v, slider);
  TILEFALL_FIELD(v, comingSoonPanel);
  TILEFALL_FIELD(v, CountryImage);
  TILEFALL_FIELD(v, soundBtn);
  TILEFALL_FIELD(v, VibeBtn);
  TILEFALL_FIELD(v, SoundValue);
  TILEFALL_FIELD(v, VibeValue);
  TILEFALL_FIELD(v, linkFailedPanel);
  TILEFALL_FIELD(v, LinkFailedSeconds);
  TILEFALL_FIELD(v, ComingSoonSeconds);
  TILEFALL_FIELD(v, TapGuard);
  TILEFALL_FIELD(v, levelUpShow);
  v.method("StartButtonClick", [this](const platform::MethodCall&) { StartButtonClick(); });
  v.method("BtnSound", [this](const platform::MethodCall&) { BtnSound(); });
  v.method("BtnVibe", [this](const platform::MethodCall&) { BtnVibe(); });
  v.method("BtnSettingPanel", [this](const platform::MethodCall& c) { BtnSettingPanel(c.boolean(0)); });
  v.method("BtnSkinPanel", [this](const platform::MethodCall& c) { BtnSkinPanel(c.boolean(0)); });
  v.method("ComingSoonPanel", [this](const platform::MethodCall&) { ComingSoonPanel(); });
  v.method("ComingSoonClose", [this](const platform::MethodCall&) { ComingSoonClose(); });
  v.method("LinkMeathd", [this](const platform::MethodCall& c) { LinkMeathd(c.text(0)); });
  v.method("LinkFailedClose", [this](const platform::MethodCall&) { LinkFailedClose(); });
  v.method("OneMoreButtonCheck", [this](const platform::MethodCall&) { OneMoreButtonCheck(); });
}

void MainSceneCanvasScriptHolder::on_first_frame() {
  // Counted on the real clock: an ad over the menu stops game time, and the guard must not wait
  // for it.
  if (auto* ui = world().system<platform::ui::UiSystem>()) ui->hold_buttons(TapGuard);
  GameManager* profile = GameManager::instance.in(world());
  if (Ads* ads = world().system<Ads>()) {
    ads->LoadAd();
    ads->ShowAdIfAvailable();
  }
  if (profile) {
    if (auto* field = inputField.get()) field->set_text(profile->PlayerName);
    if (auto* label = LevelText.get()) label->text = std::to_string(profile->Level + 1);
  }
  platform::ui::Slider* bar = slider.get();
  if (bar) bar->set_value(world().settings().get_float("EXP"));
  if (profile) {
    OneMoreButtonCheck();
    SoundValue = LookOf(profile->SoundCheck);
    VibeValue = LookOf(profile->VibeCheck);
    if (profile->GetExp) {
      profile->GetExp = false;
      const float from = bar ? bar->value() : world().settings().get_float("EXP");
      sliderTarget_ = from + kWinExp;
      sliderRoutine_ = start_routine(GetSlider(from, from + kWinExp));
    }
  }
  // Any other language keeps the flag the scene gives the image.
  if (auto* flag = CountryImage.get())
    if (const auto number = PlayerFlag(world().language())) flag->sprite = platform::ui::flag_resource(*number);
}

void MainSceneCanvasScriptHolder::on_frame() {
  GameManager* profile = GameManager::instance.in(world());
  platform::ui::InputField* field = inputField.get();
  if (!profile || !field) return;
  // The store writes nothing to disk while the name stays the same. A space just typed between two
  // words stays in the field but not in the name, so a name cut at the field's limit never ends in one.
  profile->PlayerName = std::string(platform::ui::without_trailing_spaces(field->text()));
  world().settings().set_string("PlayerName", profile->PlayerName);
}

void MainSceneCanvasScriptHolder::on_hidden() {
  // Leaving the menu (or hiding it) in the middle of the bar's animation would lose the win that
  // was waiting, since GetExp is already cleared: credit what the animation was heading for now.
  if (!sliderTarget_) return;
  stop_routine(sliderRoutine_);
  leaving_ = true;
  GetSliderEnd();
  leaving_ = false;
}

platform::Routine MainSceneCanvasScriptHolder::GetSlider(float startPos, float endPos) {
  float t = 0;
  for (;;) {
    t += world().time().delta();
    if (auto* bar = slider.get()) bar->set_value(platform::lerp(startPos, endPos, t));
    co_await platform::next_frame();
    if (t >= 1 - kFrameSlack) break;
  }
  GetSliderEnd();
}

void MainSceneCanvasScriptHolder::GetSliderEnd() {
  if (!sliderTarget_) return;
  const float target = *sliderTarget_;
  sliderTarget_.reset();
  sliderRoutine_ = 0;
  platform::ui::Slider* bar = slider.get();
  // The bar holds anything past 1 at 1.
  if (bar) bar->set_value(target);
  float value = bar ? bar->value() : platform::clamp01(target);
  auto& store = world().settings();
  if (value >= 1) {
    if (GameManager* profile = GameManager::instance.in(world())) {
      // The level stops at the top one.
      const int before = profile->Level;
      profile->Level = profile->Level < GameManager::kMaxLevel ? profile->Level + 1 : GameManager::kMaxLevel;
      store.set_int("Level", profile->Level);
      if (auto* label = LevelText.get()) label->text = std::to_string(profile->Level + 1);
      if (LevelUpShow* show = levelUpShow.get(); show && profile->Level != before && !leaving_) show->LevelUp();
    }
    value = 0;
    if (bar) bar->set_value(0);
  }
  store.set_float("EXP", value);
}

void MainSceneCanvasScriptHolder::OneMoreButtonCheck() {
  const GameManager* profile = GameManager::instance.in(world());
  if (!profile) return;
  ShowLook(soundBtn, LookOf(profile->SoundCheck), true);
  ShowLook(VibeBtn, LookOf(profile->VibeCheck), true);
}

void MainSceneCanvasScriptHolder::FlipToggle(int& value, Looks& looks, int& setting, const char* key) {
  const int n = value == 0 ? 1 : 0;
  ShowLook(looks, n, true);
  ShowLook(looks, value, false);
  value = n;
  setting = n;
  world().settings().set_int(key, n);
}

void MainSceneCanvasScriptHolder::BtnSound() {
  if (GameManager* profile = GameManager::instance.in(world()))
    FlipToggle(SoundValue, soundBtn, profile->SoundCheck, "SoundCheck");
}

void MainSceneCanvasScriptHolder::BtnVibe() {
  if (GameManager* profile = GameManager::instance.in(world()))
    FlipToggle(VibeValue, VibeBtn, profile->VibeCheck, "VibeCheck");
}

void MainSceneCanvasScriptHolder::BtnSettingPanel(bool B) {
  Show(SettingPanel, B);
  Show(BtnSetting, !B);
}

void MainSceneCanvasScriptHolder::BtnSkinPanel(bool B) {
  Show(SkinPanel, B);
  for (const auto& o : skinClose) Show(o, !B);
}

void MainSceneCanvasScriptHolder::ComingSoonPanel() {
  // The two notices share their place on screen.
  LinkFailedClose();
  Show(comingSoonPanel, true);
  // Every tap schedules its own close, so the notice goes 0.9 s after the first tap.
  invoke("ComingSoonClose", ComingSoonSeconds, [self = platform::Handle<MainSceneCanvasScriptHolder>(this)] {
    if (MainSceneCanvasScriptHolder* holder = self.get()) holder->ComingSoonClose();
  });
}

void MainSceneCanvasScriptHolder::ComingSoonClose() { Show(comingSoonPanel, false); }

void MainSceneCanvasScriptHolder::LinkMeathd(const std::string& link) {
  if (platform::open_url(link, &world()) == platform::OpenUrlResult::Opened) return;
  ComingSoonClose();
  Show(linkFailedPanel, true);
  // Unlike the coming-soon notice, a second failure restarts the time, so the words stay long
  // enough to read after the last tap.
  const int failure = ++linkFailures_;
  invoke("LinkFailedClose", LinkFailedSeconds, [self = platform::Handle<MainSceneCanvasScriptHolder>(this), failure] {
    MainSceneCanvasScriptHolder* holder = self.get();
    if (holder && holder->linkFailures_ == failure) holder->LinkFailedClose();
  });
}

void MainSceneCanvasScriptHolder::LinkFailedClose() { Show(linkFailedPanel, false); }

void MainSceneCanvasScriptHolder::StartButtonClick() {
  if (Ads* ads = world().system<Ads>(); ads && ads->IsRewardedVideoAvailable()) ads->ShowFullScreen();
  world().load_scene(kSampleScene);
}
