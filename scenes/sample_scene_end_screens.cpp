#include "scenes/sample_scene_end_screens.h"

#include <string>

#include "battle/scene_names.h"
#include "flow/battle_back.h"
#include "flow/game_scene_canvas_script_holder.h"
#include "combatants/player_movement.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "platform/ui/image_widget.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "results/enemy_counting.h"
#include "results/failed_panel.h"
#include "results/go_back_script.h"
#include "results/win_panel_animation.h"
#include "scenes/sample_scene_values.h"
#include "scenes/scene_parts.h"
#include "scenes/widget_parts.h"

namespace scenes {

namespace {

using platform::Color;
using platform::Vec2;

constexpr Vec2 kMiddle{0.5f, 0.5f};

// One reward pill: the icon at its left end, the rich-text label filling the rest.
platform::ui::RichText& RewardPill(platform::World& world, platform::GameObject& row, const std::string& name,
                                   float x, const std::string& icon, const EndScreenValues& v) {
  auto& pill = world.create_object(name, &row);
  Element(pill, kMiddle, v.rewardPillSize, {x, 0});
  Backing(pill, v.rewardPill);
  // The scale sits on the pill itself, so the icon and the value label grow along with it.
  pill.transform().set_local_scale({v.rewardFirstScale, v.rewardFirstScale, v.rewardFirstScale});
  // Centring the icon in the pill's height gives the margin, which is reused at the left end. With
  // a pill 60 high and an icon of 40 the inset is 10, the icon's middle lies at 30 and the label
  // starts at 60.
  const float inset = (v.rewardPillSize.y - v.rewardIconSize) * 0.5f;
  auto& picture = world.create_object("Icon", &pill);
  Element(picture, {0, 0.5f}, {v.rewardIconSize, v.rewardIconSize}, {inset + v.rewardIconSize * 0.5f, 0});
  Backing(picture, Color::white(), icon);
  const float left = inset * 2 + v.rewardIconSize;
  const Vec2 rest{v.rewardPillSize.x - left - inset, v.rewardPillSize.y};
  auto& words = world.create_object("Value", &pill);
  Element(words, {0, 0.5f}, rest, {left + rest.x * 0.5f, 0});
  return Words<platform::ui::RichText>(words, "", v.rewardFontSize, v.rewardInk);
}

// The victory panel's reward row: the kill count by the skull and the coins, popping in in turn.
void BuildVictoryReward(platform::World& world, platform::GameObject& win, const EndScreenValues& v) {
  auto& row = world.create_object("Reward", &win);
  Element(row, kMiddle, {v.rewardPillSize.x * 2 + v.rewardPillGap, v.rewardPillSize.y}, {0, v.rewardHeight});
  // Half a pill plus half the gap: pills 200 wide with a gap of 20 sit at -110 and 110, leaving
  // their inner edges 10 from the middle.
  const float x = (v.rewardPillSize.x + v.rewardPillGap) * 0.5f;
  auto& animation = win.add<WinPanelAnimation>();
  animation.skullText = &RewardPill(world, row, "Kills", -x, v.skullIcon, v);
  animation.GetMoneyText = &RewardPill(world, row, "Coins", x, v.coinIcon, v);
  // Takes every child of the row in creation order, kills before coins, so anything else put in
  // the row would join the animation too.
  for (platform::GameObject* pill : row.children()) animation.images.emplace_back(&pill->transform());
}

// One part of the defeat panel, waiting above the screen for its drop.
platform::ui::RectTransform& DefeatPart(platform::World& world, platform::GameObject& panel, const std::string& name,
                                        Vec2 size, const EndScreenValues& v) {
  auto& part = world.create_object(name, &panel);
  return Element(part, kMiddle, size, {0, v.defeatStartHeight});
}

// The defeat panel: the banner, the card with the placing and the retry button; returns the retry.
platform::ui::Button& BuildDefeatPanel(platform::World& world, platform::GameObject& panel, EnemyCounting* counting,
                      const EndScreenValues& v) {
  auto& failed = panel.add<FailedPanel>();
  failed.enemyCounting = counting;

  auto& banner = DefeatPart(world, panel, "Banner", v.bannerSize, v);
  Backing(banner.object(), v.bannerColor);
  Words<platform::ui::Text>(banner.object(), v.bannerTitle, v.bannerFontSize, Color::white());

  auto& card = DefeatPart(world, panel, "Placing", v.placingSize, v);
  Backing(card.object(), v.placingCard);
  // The placing sits low on the card, under its caption.
  Words<platform::ui::Text>(card.object(), "", v.placingFontSize, v.placingInk).v_align = platform::ui::VAlign::Bottom;
  auto& caption = Label(world, card.object(), "Caption", v.placingCaption, {0.5f, 1},
                        {v.placingSize.x, v.placingCaptionSize * v.placingCaptionLine}, v.placingCaptionSize,
                        {0, -v.placingCaptionSize});
  caption.color = v.placingInk;
  caption.wrap = false;

  auto& retry = DefeatPart(world, panel, "Retry", v.retrySize, v);
  retry.object().add<platform::ui::ImageWidget>().color = v.retryColor;
  auto& again = retry.object().add<platform::ui::Button>().bind_click(failed, "RetryButton");
  auto& words = world.create_object("Label", &retry.object());
  words.add<platform::ui::RectTransform>().stretch();
  Words<platform::ui::Text>(words, v.retryText, v.retryFontSize, v.retryInk);

  failed.rtPanel = {&banner, &card, &retry};
  return again;
}

// The countdown on the defeat panel, shown with it: "Ranking in", the seconds, and "No thanks";
// returns the "No thanks" button.
platform::ui::Button& BuildCountdown(platform::World& world, platform::GameObject& panel, platform::GameObject* board,
                    const EndScreenValues& v) {
  auto& countdown = world.create_object("GoBack", &panel);
  Element(countdown, kMiddle, v.countdownSize, {0, v.countdownHeight});
  auto& script = countdown.add<GoBackScript>();
  script.Rank = board;

  const float w = v.countdownSize.x;
  const float captionWidth = w - v.countdownDiscSize - v.noThanksSize.x;
  auto& caption = Label(world, countdown, "Caption", v.countdownCaption, {0, 0.5f},
                        {captionWidth, v.countdownSize.y}, v.countdownCaptionSize, {captionWidth * 0.5f, 0});
  caption.color = v.countdownCaptionInk;
  caption.wrap = false;

  auto& disc = world.create_object("Timer", &countdown);
  Element(disc, {0, 0.5f}, {v.countdownDiscSize, v.countdownDiscSize}, {captionWidth + v.countdownDiscSize * 0.5f, 0});
  Backing(disc, v.countdownDiscColor, v.countdownDisc);
  script.timerTxT = &Words<platform::ui::Text>(disc, v.countdownFirstText, v.countdownFontSize, v.countdownInk);

  auto& button = world.create_object("NoThanks", &countdown);
  Element(button, {1, 0.5f}, v.noThanksSize, {-v.noThanksSize.x * 0.5f, 0});
  button.add<platform::ui::ImageWidget>().color = v.noThanksColor;
  auto& decline = button.add<platform::ui::Button>().bind_click(script, "NoThanks");
  auto& words = world.create_object("Label", &button);
  words.add<platform::ui::RectTransform>().stretch();
  Words<platform::ui::Text>(words, v.noThanksText, v.noThanksFontSize, v.countdownInk);
  return decline;
}

// The counter that the results put in the battle panel.
EnemyCounting* CounterIn(platform::GameObject& hud) {
  // Looks at direct children only and returns the first match, or null when there is none.
  for (platform::GameObject* child : hud.children())
    if (auto* counting = child->get<EnemyCounting>()) return counting;
  return nullptr;
}

}  // namespace

void BuildSampleSceneEndScreens(platform::World& world, platform::GameObject& player, const EndScreenValues& values) {
  auto* move = player.get<PlayerMovement>();
  platform::GameObject* hud = move ? move->GameScenePanel.get() : nullptr;
  platform::GameObject* canvas = hud ? hud->parent() : nullptr;
  platform::GameObject* death = move ? move->DeathPanel.get() : nullptr;
  EnemyCounting* counting = hud ? CounterIn(*hud) : nullptr;
  auto* holder = canvas ? canvas->get<GameSceneCanvasScriptHolder>() : nullptr;
  if (!death || !counting || !counting->WinPanel || !holder || !holder->GameEnd) {
    platform::log_error(
        "{}: the interface lacks the defeat panel, the remaining-enemies counter with its victory panel or "
        "the end-of-battle view; the end-of-battle screens are left out",
        kSampleScene);
    return;
  }
  BuildVictoryReward(world, *counting->WinPanel, values);
  auto& retry = BuildDefeatPanel(world, *death, counting, values);
  // The board waits inside the end-of-battle view, so the countdown opens the view with it.
  auto& decline = BuildCountdown(world, *death, holder->GameEnd.get(), values);
  // Back on the defeat takes "No thanks" while the countdown shows (the retry shows beside it),
  // then the retry under the board; the victory's Continue is asked first, and only it shows then.
  if (auto* back = canvas->get<BattleBack>()) {
    back->WayOutButtons.emplace_back(&decline);
    back->WayOutButtons.emplace_back(&retry);
  }
}

}  // namespace scenes
