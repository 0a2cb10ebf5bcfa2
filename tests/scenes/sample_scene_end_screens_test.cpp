// The end-of-battle screens in the real battle: the defeat panel with the player's placing, the
// countdown that opens the ranking board and the retry; the victory panel's kills and reward.
#include <gtest/gtest.h>

#include <cmath>
#include <optional>
#include <string>
#include <vector>

#include "app/game_services.h"
#include "battle/battle_outcome.h"
#include "flow/game_scene_canvas_script_holder.h"
#include "battle/game_manager.h"
#include "battle/in_game_manager.h"
#include "combatants/ai_movement.h"
#include "combatants/joy_stick.h"
#include "combatants/player_movement.h"
#include "platform/app/app_pause.h"
#include "platform/core/contact.h"
#include "platform/core/input.h"
#include "platform/core/settings.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/ui/button.h"
#include "platform/ui/graphic.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "results/failed_panel.h"
#include "results/go_back_script.h"
#include "results/kill_the_enemy.h"
#include "results/win_panel_animation.h"
#include "tests/scenes/game_world.h"

using namespace platform;

namespace {

constexpr float kFrame = 0.02f;
// Far more than a battle's hits can take away.
constexpr int kHeldHealth = 1000;

// The game's world with its services, headless, seeded.
struct Game : scene_test::GameWorld {
  using GameWorld::GameWorld;
  GameObject& At(const char* path) {
    GameObject* o = world.find_path(path);
    EXPECT_NE(o, nullptr) << path;
    return *o;
  }
};

bool Overlap(const ui::Rect& a, const ui::Rect& b) {
  return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
}

bool Inside(const ui::Rect& inner, const ui::Rect& outer) {
  return inner.min.x >= outer.min.x && inner.max.x <= outer.max.x && inner.min.y >= outer.min.y &&
         inner.max.y <= outer.max.y;
}

// The button that a tap at the middle of `o` reaches, by name; "" when none.
std::string TappedAt(Game& g, const GameObject& o) {
  const auto at = g.OnScreen(o);
  if (!at) return "";
  const ui::Graphic* hit = g.world.system<ui::UiSystem>()->hit_test(at->center());
  return hit ? hit->object().name() : "";
}

// How many quads of the interface are drawn over `o` after its own backing (a veil, a panel),
// leaving out its own label, which lies inside it.
int DrawnOver(Game& g, const GameObject& o) {
  const auto at = g.OnScreen(o);
  if (!at) return -1;
  const auto& quads = g.world.system<ui::UiSystem>()->draw_list().quads;
  std::size_t own = quads.size();
  for (std::size_t i = 0; i < quads.size(); ++i)
    if (std::abs(quads[i].min.x - at->min.x) < 0.5f && std::abs(quads[i].max.y - at->max.y) < 0.5f &&
        std::abs(quads[i].max.x - at->max.x) < 0.5f && std::abs(quads[i].min.y - at->min.y) < 0.5f)
      own = i;
  if (own == quads.size()) return -1;
  int over = 0;
  for (std::size_t i = own + 1; i < quads.size(); ++i) {
    const ui::Rect r{quads[i].min, quads[i].max};
    if (quads[i].color.a > 0.01f && Overlap(r, *at) && !Inside(r, *at)) ++over;
  }
  return over;
}

}  // namespace

TEST(SampleSceneEndScreens, ADefeatShowsThePlayersPlacingFromItsOwnFrameThenTheCountdownOpensTheBoardAndRetryLoadsMain) {
  enum class Defeat { Fell, ShotDown };
  const struct {
    Defeat how;
    int standing_before;  // hold the player until no more than this many combatants stand
  } cases[] = {{Defeat::ShotDown, 5}, {Defeat::Fell, 8}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.how == Defeat::Fell ? "fell" : "shot down");
    Game g;
    ASSERT_TRUE(g.world.load_scene("SampleScene"));
    g.world.frame(kFrame);
    PlayerMovement* player = PlayerMovement::instance.in(g.world);
    ASSERT_NE(player, nullptr);
    GameObject& death = *player->DeathPanel;
    auto* failed = death.get<FailedPanel>();
    ASSERT_NE(failed, nullptr);
    ASSERT_EQ(failed->rtPanel.size(), 3u);
    auto* placing = failed->rtPanel[1]->object().get<ui::TextGraphic>();
    ASSERT_NE(placing, nullptr);
    GameObject& countdown = g.At("Canvas/DeathPanel/GoBack");
    auto* script = countdown.get<GoBackScript>();
    ASSERT_NE(script, nullptr);
    GameObject& end = g.At("Canvas/GameEnd");
    EXPECT_EQ(script->Rank.get(), &end) << "the countdown opens the view that holds the board";
    EXPECT_FALSE(death.shown_self());

    // Some bots fall to the hit rule first, so that the placing is not simply last.
    player->HealthCount = kHeldHealth;
    for (int i = 0; i < 120 * 50 && g.world.find_all_with_tag("Player").size() > static_cast<std::size_t>(c.standing_before); ++i)
      g.world.frame(kFrame);
    ASSERT_LE(g.world.find_all_with_tag("Player").size(), static_cast<std::size_t>(c.standing_before));
    ASSERT_EQ(BattleOutcome(g.world), "");
    if (c.how == Defeat::Fell) {
      // The stick takes no press before the battle opens.
      for (int i = 0; i < 5 * 50 && !InGameManager::instance.in(g.world)->GameStart; ++i) g.world.frame(kFrame);
      ASSERT_TRUE(InGameManager::instance.in(g.world)->GameStart);
      JoyStick* joy = JoyStick::instance.in(g.world);
      ASSERT_NE(joy, nullptr);
      // Steer straight down the screen (world -z) until off the edge.
      joy->PointDown({540, 600});
      joy->Drag({540, 300});
    } else {
      player->HealthCount = 1;
    }

    // The frame of the defeat: the combatants standing as it begins are the player's placing.
    std::size_t standing = 0;
    for (int i = 0; i < 120 * 50 && !death.shown_self(); ++i) {
      standing = g.world.find_all_with_tag("Player").size();
      g.world.frame(kFrame);
    }
    ASSERT_TRUE(death.shown_self()) << "the player was defeated";
    ASSERT_GE(standing, 1u);
    EXPECT_EQ(placing->text, FailedPanel::PlacingText(static_cast<int>(standing)));
    EXPECT_NE(placing->text, "0");
    EXPECT_TRUE(GameManager::instance.in(g.world)->DieCheck);
    EXPECT_TRUE(countdown.shown_in_hierarchy()) << "the countdown comes with the defeat panel";
    EXPECT_FALSE(end.shown_self());

    // The parts drop to their heights within 1.8 s; the countdown counts on.
    g.Run(1.9f);
    const float heights[3] = {474, 35, -527};
    for (std::size_t i = 0; i < 3; ++i) EXPECT_EQ(failed->rtPanel[i]->anchored_position.y, heights[i]) << "part " << i;
    EXPECT_EQ(script->timerTxT->text, "1");
    EXPECT_FALSE(end.shown_self());
    // Each part is on the screen, none covers another, and the retry and "No thanks" take taps.
    const auto screen = g.OnScreen(death);
    ASSERT_TRUE(screen);
    for (std::size_t i = 0; i < 3; ++i) {
      const auto part = g.OnScreen(failed->rtPanel[i]->object());
      ASSERT_TRUE(part) << "part " << i;
      EXPECT_TRUE(Inside(*part, *screen)) << "part " << i;
      EXPECT_FALSE(Overlap(*part, *g.OnScreen(countdown))) << "part " << i;
      for (std::size_t j = i + 1; j < 3; ++j) EXPECT_FALSE(Overlap(*part, *g.OnScreen(failed->rtPanel[j]->object())));
    }
    EXPECT_EQ(TappedAt(g, failed->rtPanel[2]->object()), "Retry");
    EXPECT_EQ(TappedAt(g, g.At("Canvas/DeathPanel/GoBack/NoThanks")), "NoThanks");

    // Three seconds after the defeat the board opens and the countdown has gone; retry still
    // takes the tap under the board.
    g.Run(1.2f);
    EXPECT_TRUE(end.shown_in_hierarchy());
    EXPECT_TRUE(g.At("Canvas/GameEnd/Rank").shown_in_hierarchy());
    EXPECT_FALSE(countdown.shown_self());
    EXPECT_EQ(TappedAt(g, failed->rtPanel[2]->object()), "Retry");
    EXPECT_EQ(DrawnOver(g, failed->rtPanel[2]->object()), 0) << "nothing dims the retry, the way out, under the board";

    auto* retry = failed->rtPanel[2]->object().get<ui::Button>();
    ASSERT_NE(retry, nullptr);
    g.world.run_between_frames([retry] { EXPECT_TRUE(retry->press()); });
    g.Run(0.1f);
    EXPECT_EQ(g.world.scene_name(), "Main");
    EXPECT_FALSE(GameManager::instance.in(g.world)->DieCheck);
    EXPECT_FALSE(GameManager::instance.in(g.world)->GetExp) << "a defeat credits no win";
    EXPECT_EQ(g.errors, "");
  }
}

TEST(SampleSceneEndScreens, AVictoryInTheBattleShowsTheKillsAndARewardOfTheKillsTimesFiveToFourteenPoppingIn) {
  for (std::uint64_t seed : {7u, 11u}) {
    SCOPED_TRACE(seed);
    Game g(seed);
    ASSERT_TRUE(g.world.load_scene("SampleScene"));
    g.world.frame(kFrame);
    GameObject* win = g.world.find("WinPanel", true);
    ASSERT_NE(win, nullptr);
    auto* animation = win->get<WinPanelAnimation>();
    ASSERT_NE(animation, nullptr);
    ASSERT_EQ(animation->images.size(), 2u);
    for (const auto& image : animation->images) EXPECT_EQ(image->local_scale().x, 0.0f) << "waiting shrunk away";

    // Every bot on its last health and the player held: for half a minute, or until one bot is
    // left, the battle's own bullets and the hit rule take bots down; then a bullet of the
    // player's reaches each bot still standing, before the shrinking floor can take the player.
    PlayerMovement::instance.in(g.world)->HealthCount = kHeldHealth;
    const auto& targets = InGameManager::instance.in(g.world)->Targets;
    for (std::size_t i = 1; i < targets.size(); ++i) targets[i]->object().get<AIMovement>()->HealthCount = 1;
    for (int i = 0; i < 30 * 50 && !win->shown_self() && targets.size() > 2; ++i) g.world.frame(kFrame);
    ASSERT_EQ(BattleOutcome(g.world), "");
    const int kills_in_play = KilltheEnemy::instance.in(g.world)->KillCount;
    const std::vector<Handle<Transform>> standing(targets.begin() + 1, targets.end());
    for (const Handle<Transform>& bot : standing) {
      // A health pickup taken in play may have lifted it off its last health.
      bot->object().get<AIMovement>()->HealthCount = 1;
      GameObject& bullet = g.world.create_object("PlayerBullet");
      bullet.set_layer("Bullet");
      Contact hit;
      hit.other = &bullet;
      hit.other_handle = &bullet;
      hit.other_is_trigger = true;
      g.world.send_contact(bot->object(), hit);
    }
    EXPECT_EQ(KilltheEnemy::instance.in(g.world)->KillCount, kills_in_play + static_cast<int>(standing.size()));
    for (int i = 0; i < 5 && !win->shown_self(); ++i) g.world.frame(kFrame);
    ASSERT_TRUE(win->shown_self());
    g.world.frame(kFrame);
    ASSERT_EQ(BattleOutcome(g.world), "Victory");

    const int kills = KilltheEnemy::instance.in(g.world)->KillCount;
    const int reward = animation->GetMoneyCounting;
    EXPECT_EQ(animation->skullText->text, "x " + std::to_string(kills));
    EXPECT_EQ(animation->GetMoneyText->text, std::to_string(reward));
    if (kills == 0) {
      EXPECT_EQ(reward, 0);
    } else {
      EXPECT_EQ(reward % kills, 0) << reward << " for " << kills << " kills";
      EXPECT_GE(reward / kills, 5);
      EXPECT_LE(reward / kills, 14);
    }

    // The kills pill pops in first, the coins after it; both are full size well within a second.
    EXPECT_GT(animation->images[0]->local_scale().x, 0.0f);
    EXPECT_EQ(animation->images[1]->local_scale().x, 0.0f);
    g.Run(0.4f);
    EXPECT_EQ(animation->images[0]->local_scale().x, 1.0f);
    EXPECT_GT(animation->images[1]->local_scale().x, 0.0f);
    g.Run(0.4f);
    EXPECT_EQ(animation->images[1]->local_scale().x, 1.0f);

    // The reward row sits on the screen, clear of the victory view's title, the board's rows
    // that it shows and its button, and of the panel's ribbon; the button still takes the tap.
    const auto screen = g.OnScreen(*win);
    ASSERT_TRUE(screen);
    std::vector<const GameObject*> others{&g.At("Canvas/GameEnd/Victory/Title"), &g.At("Canvas/GameEnd/Victory/Continue"),
                                          win->child(0)};
    for (const GameObject* row : g.At("Canvas/GameEnd/Rank/Rows").children())
      if (row->shown_in_hierarchy()) others.push_back(row);
    ASSERT_GE(others.size(), 4u) << "the victory view shows the board's top rows";
    for (const auto& image : animation->images) {
      const auto pill = g.OnScreen(image->object());
      ASSERT_TRUE(pill);
      EXPECT_TRUE(Inside(*pill, *screen));
      for (const GameObject* other : others) {
        const auto at = g.OnScreen(*other);
        ASSERT_TRUE(at) << other->path();
        EXPECT_FALSE(Overlap(*pill, *at)) << image->object().name() << " and " << other->path();
      }
    }
    EXPECT_EQ(TappedAt(g, g.At("Canvas/GameEnd/Victory/Continue")), "Continue");
    EXPECT_TRUE(g.At("Canvas/GameEnd/Veil").shown_in_hierarchy()) << "the won battle is dimmed behind the view";
    EXPECT_EQ(g.errors, "");
  }
}

namespace {

// A phone's back button pressed and let go, one frame each.
void PressBack(Game& g) {
  g.world.input().queue(KeyEvent{"Escape", true});
  g.world.frame(kFrame);
  g.world.input().queue(KeyEvent{"Escape", false});
  g.world.frame(kFrame);
}

// The battle won at once: a bullet of the player's reaches every bot on its last health.
void WinTheBattle(Game& g) {
  PlayerMovement::instance.in(g.world)->HealthCount = kHeldHealth;
  const std::vector<Handle<Transform>> bots(InGameManager::instance.in(g.world)->Targets.begin() + 1,
                                            InGameManager::instance.in(g.world)->Targets.end());
  for (const Handle<Transform>& bot : bots) {
    bot->object().get<AIMovement>()->HealthCount = 1;
    GameObject& bullet = g.world.create_object("PlayerBullet");
    bullet.set_layer("Bullet");
    Contact hit;
    hit.other = &bullet;
    hit.other_handle = &bullet;
    hit.other_is_trigger = true;
    g.world.send_contact(bot->object(), hit);
  }
  GameObject* win = g.world.find("WinPanel", true);
  for (int i = 0; i < 50 && !(win && win->shown_in_hierarchy()); ++i) g.world.frame(kFrame);
}

// The battle lost: the player's last health goes to the next hit.
void LoseTheBattle(Game& g) {
  PlayerMovement::instance.in(g.world)->HealthCount = 1;
  GameObject* death = PlayerMovement::instance.in(g.world)->DeathPanel.get();
  for (int i = 0; i < 120 * 50 && !death->shown_self(); ++i) g.world.frame(kFrame);
}

}  // namespace

TEST(SampleSceneEndScreens, TheBackButtonOnEachEndScreenTakesThatScreensOwnWayOutInsteadOfPausing) {
  enum class Screen { Victory, Defeat, Board };
  const struct {
    Screen screen;
    const char* name;
    const char* way_out;  // the button whose tap the back button stands for
  } cases[] = {{Screen::Victory, "victory", "Canvas/GameEnd/Victory/Continue"},
               {Screen::Defeat, "defeat", "Canvas/DeathPanel/GoBack/NoThanks"},
               {Screen::Board, "ranking board", "Canvas/DeathPanel/Retry"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    Game g;
    ASSERT_TRUE(g.world.load_scene("SampleScene"));
    g.Run(3.0f);
    GameObject& countdown = g.At("Canvas/DeathPanel/GoBack");
    GameObject& end = g.At("Canvas/GameEnd");
    if (c.screen == Screen::Victory) {
      WinTheBattle(g);
      ASSERT_EQ(BattleOutcome(g.world), "Victory");
    } else {
      LoseTheBattle(g);
      ASSERT_EQ(BattleOutcome(g.world).rfind("Defeat", 0), 0u) << BattleOutcome(g.world);
      g.Run(1.0f);
      if (c.screen == Screen::Board) {
        g.Run(2.5f);  // the countdown runs out and opens the board
        ASSERT_FALSE(countdown.shown_self());
        ASSERT_TRUE(end.shown_in_hierarchy());
      } else {
        ASSERT_TRUE(countdown.shown_in_hierarchy());
      }
    }
    GameObject& button = g.At(c.way_out);
    ASSERT_TRUE(button.shown_in_hierarchy()) << "the screen's way out is up";
    ASSERT_EQ(TappedAt(g, button), button.name()) << "and takes a tap";

    const float exp_before = g.world.settings().get_float("EXP");
    const int level_before = GameManager::instance.in(g.world)->Level;
    PressBack(g);
    auto* pause = g.world.system<AppPause>();
    ASSERT_NE(pause, nullptr);
    EXPECT_FALSE(pause->paused()) << "a screen with nothing to pause is not paused";
    EXPECT_EQ(g.world.find("PausedOverlay", true), nullptr) << "no \"Paused\" sign over it";
    switch (c.screen) {
      case Screen::Victory:
        EXPECT_EQ(g.world.scene_name(), "Main") << "Continue: back to the menu";
        break;
      case Screen::Defeat:
        EXPECT_EQ(g.world.scene_name(), "SampleScene");
        EXPECT_TRUE(end.shown_in_hierarchy()) << "No thanks: the board opens";
        EXPECT_TRUE(g.At("Canvas/GameEnd/Rank").shown_in_hierarchy());
        EXPECT_FALSE(countdown.shown_self()) << "and the countdown goes";
        break;
      case Screen::Board:
        EXPECT_EQ(g.world.scene_name(), "Main") << "Retry: back to the menu";
        EXPECT_FALSE(GameManager::instance.in(g.world)->DieCheck);
        break;
    }
    if (c.screen == Screen::Victory) {
      // The win is credited as Continue credits it: the menu's bar moves on from where it stood.
      g.Run(2.0f);
      EXPECT_TRUE(g.world.settings().get_float("EXP") > exp_before || GameManager::instance.in(g.world)->Level > level_before)
          << "the menu credited the win";
    }
    EXPECT_EQ(g.errors, "");
  }
}
