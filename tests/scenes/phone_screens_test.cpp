// The interface on the phone screens the game is made for, each with the safe-area insets of its
// kind of phone: every element of the menu (with each of its panels open) and of the battle (under
// way, won and lost, and the ranking board) lies inside the safe area, and no button lies under
// the ad banner; at the end the winner dances clear of the reward, and every number of both end
// screens shows.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "battle/battle_outcome.h"
#include "battle/in_game_manager.h"
#include "combatants/ai_movement.h"
#include "combatants/player_movement.h"
#include "game_world.h"
#include "menu/main_scene_canvas_script_holder.h"
#include "menu/menu_back.h"
#include "platform/ads/simulated_ads.h"
#include "platform/core/contact.h"
#include "platform/core/handle.h"
#include "platform/ui/button.h"
#include "platform/render/camera.h"
#include "platform/ui/graphic.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"

using namespace platform;

namespace {

struct Screen {
  const char* name;
  Vec2 size;
  SafeInsets insets;  // left, top, right, bottom
};

// Portrait phones of the common shapes, and a tablet. The insets are those of such phones: none on
// the 16:9 ones, a notch and a gesture bar on the tall ones, rounded corners on the tallest.
const Screen kScreens[] = {
    {"720x1280", {720, 1280}, {}},
    {"1080x1920", {1080, 1920}, {}},
    {"1080x2340 with a notch", {1080, 2340}, {0, 110, 0, 60}},
    {"1440x3200 with a notch and round corners", {1440, 3200}, {40, 150, 40, 84}},
    {"1536x2048 tablet", {1536, 2048}, {0, 48, 0, 40}},
};

struct Phone : scene_test::GameWorld {
  explicit Phone(const Screen& s) {
    world.input().set_screen_size(s.size);
    world.input().set_safe_insets(s.insets);
  }

  // Every shown element under `root` that draws something lies inside the safe area; false
  // elements are named. Buttons stay clear of the ad banners too.
  void ExpectInside(const std::string& root, const std::string& moment) {
    SCOPED_TRACE(moment);
    auto* ui = world.system<ui::UiSystem>();
    ui->refresh();
    const Vec2 lo = world.input().safe_min(), hi = world.input().safe_max();
    std::vector<ui::Rect> banners;
    if (auto* ads = world.system<ads::SimulatedAds>())
      for (const auto& b : ads->banners_on_screen()) banners.push_back(b.screen);
    GameObject* top = world.find(root);
    ASSERT_NE(top, nullptr) << root;
    int checked = 0;
    std::function<void(GameObject&, const std::string&)> walk = [&](GameObject& o, const std::string& path) {
      if (!o.shown_self() || o.destroying()) return;
      bool draws = false, presses = false;
      for (const auto& c : o.components()) {
        if (auto* g = dynamic_cast<ui::Graphic*>(c.get()); g && g->active()) draws = true;
        if (dynamic_cast<ui::Button*>(c.get())) presses = true;
      }
      if (draws) {
        const auto placed = OnScreen(o);
        if (placed && placed->size().x > 0 && placed->size().y > 0) {
          ++checked;
          const float e = 0.5f;  // rounding of the layout
          EXPECT_TRUE(placed->min.x >= lo.x - e && placed->min.y >= lo.y - e && placed->max.x <= hi.x + e &&
                      placed->max.y <= hi.y + e)
              << path << " at (" << placed->min.x << ", " << placed->min.y << ")-(" << placed->max.x << ", "
              << placed->max.y << ") leaves the safe area (" << lo.x << ", " << lo.y << ")-(" << hi.x << ", " << hi.y
              << ")";
          if (presses) {
            for (const ui::Rect& b : banners) {
              EXPECT_TRUE(placed->max.y <= b.min.y + e || placed->min.y >= b.max.y - e)
                  << path << " lies under the banner";
            }
          }
        }
      }
      for (GameObject* child : o.children()) walk(*child, path + "/" + child->name());
    };
    walk(*top, root);
    EXPECT_GT(checked, 5) << "the interface was laid out";
  }
};

}  // namespace

TEST(PhoneScreens, TheMenuAndEachOfItsPanelsLieInsideTheSafeArea) {
  for (const Screen& s : kScreens) {
    SCOPED_TRACE(s.name);
    Phone p(s);
    ASSERT_TRUE(p.world.load_scene("Main"));
    p.Run(2.5f);  // the banner has come and the name plates show
    p.ExpectInside("MenuCanvas", "the menu");
    auto* menu = p.world.find("MenuCanvas")->get<MainSceneCanvasScriptHolder>();
    auto* back = p.world.find("MenuCanvas")->get<MenuBack>();
    ASSERT_TRUE(menu && back);
    menu->BtnSettingPanel(true);
    p.ExpectInside("MenuCanvas", "the settings panel");
    menu->BtnSettingPanel(false);
    menu->BtnSkinPanel(true);
    p.ExpectInside("MenuCanvas", "the skin panel");
    menu->BtnSkinPanel(false);
    menu->ComingSoonPanel();
    p.ExpectInside("MenuCanvas", "the coming-soon notice");
    back->AskQuit();
    p.ExpectInside("MenuCanvas", "the question before quitting");
    EXPECT_EQ(p.errors, "");
  }
}

TEST(PhoneScreens, TheBattleItsEndPanelsAndTheBoardLieInsideTheSafeArea) {
  for (const Screen& s : kScreens) {
    for (const bool won : {true, false}) {
      SCOPED_TRACE(std::string(s.name) + (won ? ", won" : ", lost"));
      Phone p(s);
      ASSERT_TRUE(p.world.load_scene("SampleScene"));
      p.Run(0.5f);
      p.ExpectInside("Canvas", "the countdown");
      p.Run(4);
      p.ExpectInside("Canvas", "the battle under way");
      const auto& targets = InGameManager::instance.in(p.world)->Targets;
      if (won) {
        // A bullet of the player's reaches every bot on its last health. Each death takes the bot
        // out of the registry, so the bots are listed first.
        PlayerMovement::instance.in(p.world)->HealthCount = 1000;
        const std::vector<Handle<Transform>> bots(targets.begin() + 1, targets.end());
        for (const Handle<Transform>& bot : bots) {
          if (!bot) continue;
          bot->object().get<AIMovement>()->HealthCount = 1;
          GameObject& bullet = p.world.create_object("PlayerBullet");
          bullet.set_layer("Bullet");
          Contact hit;
          hit.other = &bullet;
          hit.other_handle = &bullet;
          hit.other_is_trigger = true;
          p.world.send_contact(bot->object(), hit);
        }
      } else {
        PlayerMovement::instance.in(p.world)->HealthCount = 1;
      }
      for (int i = 0; i < 60 * 50 && BattleOutcome(p.world).empty(); ++i) p.world.frame(0.02f);
      ASSERT_EQ(BattleOutcome(p.world).rfind(won ? "Victory" : "Defeat", 0), 0u) << BattleOutcome(p.world);
      p.Run(2.5f);  // the panel's parts have popped or dropped in
      p.ExpectInside("Canvas", won ? "the victory panel" : "the defeat panel");
      if (!won) {
        p.Run(3);  // the countdown opens the board
        p.ExpectInside("Canvas", "the ranking board");
      }
      EXPECT_EQ(p.errors, "");
    }
  }
}

TEST(PhoneScreens, OffScreenArrowsStandAtTheEdgeOfTheSafeAreaClearOfANotch) {
  for (const Screen& s : kScreens) {
    SCOPED_TRACE(s.name);
    Phone p(s);
    ASSERT_TRUE(p.world.load_scene("SampleScene"));
    PlayerMovement::instance.in(p.world)->HealthCount = 1000;
    const Vec2 lo = p.world.input().safe_min(), hi = p.world.input().safe_max();
    int checked = 0;
    for (int k = 0; k < 24; ++k) {
      p.Run(0.5f);
      p.world.system<ui::UiSystem>()->refresh();
      GameObject* canvas = p.world.find("IndicatorCanvas");
      if (!canvas) continue;
      for (GameObject* arrow : canvas->children()) {
        if (!arrow->shown_self() || arrow->destroying()) continue;
        const auto placed = p.OnScreen(*arrow);
        ASSERT_TRUE(placed) << arrow->name();
        ++checked;
        const float e = 1.5f;
        EXPECT_TRUE(placed->min.x >= lo.x - e && placed->min.y >= lo.y - e && placed->max.x <= hi.x + e &&
                    placed->max.y <= hi.y + e)
            << arrow->name() << " at (" << placed->min.x << ", " << placed->min.y << ")-(" << placed->max.x << ", "
            << placed->max.y << ") leaves the safe area";
        // Against one of the area's edges: the sides and the bottom a hair's breadth away, the top
        // below the battle panel's pills.
        const float gap = std::min({placed->min.x - lo.x, hi.x - placed->max.x, placed->min.y - lo.y});
        EXPECT_TRUE(gap <= 4 || hi.y - placed->max.y <= 0.15f * (hi.y - lo.y))
            << arrow->name() << " stands " << gap << " px in from the safe area's edge";
      }
    }
    EXPECT_GT(checked, 0) << "some bot went off screen";
    EXPECT_EQ(p.errors, "");
  }
}

TEST(PhoneScreens, ThePausedAndTheDefeatVeilsDimTheWholeScreenWhatIsReadStaysInTheSafeArea) {
  for (const Screen& s : kScreens) {
    SCOPED_TRACE(s.name);
    Phone p(s);
    ASSERT_TRUE(p.world.load_scene("SampleScene"));
    p.Run(3);
    auto* ui = p.world.system<ui::UiSystem>();
    // The veil of that opacity is drawn from corner to corner of the screen.
    const auto whole_screen_veil = [&](float alpha) {
      ui->refresh();
      for (const UiQuad& q : ui->draw_list().quads)
        if (std::abs(q.color.a - alpha) < 0.01f && q.min.x <= 0.5f && q.min.y <= 0.5f && q.max.x >= s.size.x - 0.5f &&
            q.max.y >= s.size.y - 0.5f)
          return true;
      return false;
    };
    p.world.input().queue(KeyEvent{"Escape", true});
    p.world.frame(0.02f);
    p.world.input().queue(KeyEvent{"Escape", false});
    p.world.frame(0.02f);
    GameObject* sign = p.world.find("PausedOverlay", true);
    ASSERT_NE(sign, nullptr) << "the back button paused the battle";
    EXPECT_TRUE(whole_screen_veil(0.55f)) << "the paused veil reaches the edges, the notch's strip too";
    ASSERT_FALSE(sign->children().empty());
    const auto word = p.OnScreen(*sign->children().front());
    ASSERT_TRUE(word);
    const Vec2 lo = p.world.input().safe_min(), hi = p.world.input().safe_max();
    EXPECT_TRUE(word->min.x >= lo.x && word->min.y >= lo.y && word->max.x <= hi.x && word->max.y <= hi.y)
        << "\"Paused\" is read inside the safe area";
    p.world.input().queue(KeyEvent{"Escape", true});
    p.world.frame(0.02f);
    p.world.input().queue(KeyEvent{"Escape", false});
    p.world.frame(0.02f);
    ASSERT_EQ(p.world.find("PausedOverlay", true), nullptr);

    PlayerMovement::instance.in(p.world)->HealthCount = 1;
    for (int i = 0; i < 60 * 50 && BattleOutcome(p.world).empty(); ++i) p.world.frame(0.02f);
    ASSERT_EQ(BattleOutcome(p.world).rfind("Defeat", 0), 0u) << BattleOutcome(p.world);
    p.Run(0.5f);
    EXPECT_TRUE(whole_screen_veil(0.7f)) << "the defeat panel's veil reaches the edges";
    EXPECT_EQ(p.errors, "");
  }
}

TEST(PhoneScreens, ThePausedSignLeavesThePlayerAndItsBarInSightUnderTheBattlesPills) {
  const auto overlap = [](const ui::Rect& a, const ui::Rect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
  };
  for (const Screen& s : kScreens) {
    SCOPED_TRACE(s.name);
    Phone p(s);
    auto* ui = p.world.system<ui::UiSystem>();
    // The player's display reaches the screen through the camera, as in the game's window.
    ui->set_world_to_screen([w = &p.world](Vec3 at) -> std::optional<Vec3> {
      auto* camera = render::Camera::main(*w);
      if (!camera) return std::nullopt;
      return camera->world_to_screen(at, w->input().screen_size());
    });
    ASSERT_TRUE(p.world.load_scene("SampleScene"));
    p.Run(3);
    // Paused as a phone player does it: the back button, pressed and let go.
    p.world.input().queue(KeyEvent{"Escape", true});
    p.world.frame(0.02f);
    p.world.input().queue(KeyEvent{"Escape", false});
    p.world.frame(0.02f);
    GameObject* sign = p.world.find("PausedOverlay", true);
    ASSERT_NE(sign, nullptr) << "the back button paused the battle";
    ui->refresh();

    // The player's body: the box round its capsule, seen through the camera.
    GameObject* player = p.world.find("Player");
    ASSERT_NE(player, nullptr);
    auto* camera = render::Camera::main(p.world);
    ASSERT_NE(camera, nullptr);
    const Vec3 feet = player->transform().position();
    ui::Rect body{{1e9f, 1e9f}, {-1e9f, -1e9f}};
    for (const float dx : {-0.5f, 0.5f})
      for (const float dz : {-0.5f, 0.5f})
        for (const float y : {0.0f, 2.0f}) {
          const auto seen = camera->world_to_screen(feet + Vec3{dx, y, dz}, s.size);
          ASSERT_TRUE(seen);
          body.min = {std::min(body.min.x, seen->x), std::min(body.min.y, seen->y)};
          body.max = {std::max(body.max.x, seen->x), std::max(body.max.y, seen->y)};
        }
    GameObject* display = p.world.find("LieCanvas");
    ASSERT_NE(display, nullptr);
    const auto bar = p.OnScreen(*display);
    ASSERT_TRUE(bar) << "the player's display is laid out";
    std::vector<ui::Rect> pills;
    for (const char* pill : {"Canvas/GameScenePanel/Timer", "Canvas/GameScenePanel/KillPill",
                             "Canvas/GameScenePanel/EnemyCounting"}) {
      GameObject* o = p.world.find_path(pill);
      ASSERT_NE(o, nullptr) << pill;
      const auto at = p.OnScreen(*o);
      ASSERT_TRUE(at) << pill;
      pills.push_back(*at);
    }

    const Vec2 lo = p.world.input().safe_min(), hi = p.world.input().safe_max();
    for (GameObject* line : sign->children()) {
      SCOPED_TRACE(line->name());
      const auto at = p.OnScreen(*line);
      ASSERT_TRUE(at);
      EXPECT_FALSE(overlap(*at, body)) << "covers the player";
      EXPECT_FALSE(overlap(*at, *bar)) << "covers the player's bar";
      for (const ui::Rect& pill : pills) EXPECT_FALSE(overlap(*at, pill)) << "covers a pill";
      EXPECT_TRUE(at->min.x >= lo.x && at->min.y >= lo.y && at->max.x <= hi.x && at->max.y <= hi.y)
          << "read inside the safe area";
    }
    ASSERT_EQ(sign->children().size(), 2u) << "the word and the line that says how to go on";
    EXPECT_EQ(sign->children().front()->get<ui::Text>()->text, "Paused");
    EXPECT_EQ(sign->children().back()->get<ui::Text>()->text, "Tap to continue");
    EXPECT_EQ(p.errors, "");
  }
}

TEST(PhoneScreens, AtTheEndTheWinnerDancesClearOfTheRewardAndEveryNumberOfBothEndScreensShowsInTheSafeArea) {
  const auto overlap = [](const ui::Rect& a, const ui::Rect& b) {
    return a.min.x < b.max.x && b.min.x < a.max.x && a.min.y < b.max.y && b.min.y < a.max.y;
  };
  for (const Screen& s : kScreens) {
    for (const bool won : {true, false}) {
      SCOPED_TRACE(std::string(s.name) + (won ? ", won" : ", lost"));
      Phone p(s);
      ASSERT_TRUE(p.world.load_scene("SampleScene"));
      p.Run(0.5f);
      p.Run(4);
      const auto& targets = InGameManager::instance.in(p.world)->Targets;
      if (won) {
        PlayerMovement::instance.in(p.world)->HealthCount = 1000;
        for (std::size_t i = 1; i < targets.size(); ++i) {
          if (!targets[i]) continue;
          targets[i]->object().get<AIMovement>()->HealthCount = 1;
          GameObject& bullet = p.world.create_object("PlayerBullet");
          bullet.set_layer("Bullet");
          Contact hit;
          hit.other = &bullet;
          hit.other_handle = &bullet;
          hit.other_is_trigger = true;
          p.world.send_contact(targets[i]->object(), hit);
        }
      } else {
        PlayerMovement::instance.in(p.world)->HealthCount = 1;
      }
      for (int i = 0; i < 60 * 50 && BattleOutcome(p.world).empty(); ++i) p.world.frame(0.02f);
      ASSERT_EQ(BattleOutcome(p.world).rfind(won ? "Victory" : "Defeat", 0), 0u) << BattleOutcome(p.world);
      p.Run(2.5f);  // the pills have popped in, the defeat panel's parts have dropped
      auto* ui = p.world.system<ui::UiSystem>();
      ui->refresh();
      const Vec2 lo = p.world.input().safe_min(), hi = p.world.input().safe_max();

      // Every number the screen shows: a label with a digit in it, whole, inside the safe area.
      const std::vector<std::string> numbers =
          won ? std::vector<std::string>{"Canvas/WinPanel/Reward/Kills/Value", "Canvas/WinPanel/Reward/Coins/Value",
                                         "Canvas/GameEnd/Rank/Rows/Row0/Place", "Canvas/GameEnd/Rank/Rows/Row1/Place",
                                         "Canvas/GameEnd/Rank/Rows/Row2/Place"}
              : std::vector<std::string>{"Canvas/DeathPanel/Placing", "Canvas/DeathPanel/GoBack/Timer"};
      for (const std::string& path : numbers) {
        SCOPED_TRACE(path);
        GameObject* o = p.world.find_path(path);
        ASSERT_NE(o, nullptr);
        EXPECT_TRUE(o->shown_in_hierarchy());
        auto* label = o->get<ui::TextGraphic>();
        ASSERT_NE(label, nullptr);
        EXPECT_NE(label->text.find_first_of("0123456789"), std::string::npos) << "\"" << label->text << "\"";
        const auto at = p.OnScreen(*o);
        ASSERT_TRUE(at);
        EXPECT_GT(at->size().x, 10);
        const float e = 0.5f;
        EXPECT_TRUE(at->min.x >= lo.x - e && at->min.y >= lo.y - e && at->max.x <= hi.x + e && at->max.y <= hi.y + e)
            << "at (" << at->min.x << ", " << at->min.y << ")-(" << at->max.x << ", " << at->max.y
            << ") outside the safe area (" << lo.x << ", " << lo.y << ")-(" << hi.x << ", " << hi.y << ")";
      }
      if (!won) continue;

      // The reward pills, full size, cover nothing else the victory view shows.
      std::vector<ui::Rect> pills;
      for (const char* path : {"Canvas/WinPanel/Reward/Kills", "Canvas/WinPanel/Reward/Coins"}) {
        GameObject* pill = p.world.find_path(path);
        ASSERT_NE(pill, nullptr) << path;
        EXPECT_FLOAT_EQ(pill->transform().local_scale().x, 1.0f) << path << " has popped in";
        const auto at = p.OnScreen(*pill);
        ASSERT_TRUE(at) << path;
        pills.push_back(*at);
      }
      for (const char* path : {"Canvas/WinPanel/Ribbon", "Canvas/GameEnd/Victory/Title", "Canvas/GameEnd/Victory/Continue",
                               "Canvas/GameEnd/Rank/Rows/Row0", "Canvas/GameEnd/Rank/Rows/Row2"}) {
        GameObject* o = p.world.find_path(path);
        ASSERT_NE(o, nullptr) << path;
        const auto at = p.OnScreen(*o);
        ASSERT_TRUE(at) << path;
        for (const ui::Rect& pill : pills) EXPECT_FALSE(overlap(pill, *at)) << "a pill covers " << path;
      }
      // The winner's figure as the camera shows it while it dances: round the body, the cannon
      // ahead of it turned either way, the hop and the tilt.
      GameObject* player = p.world.find("Player");
      ASSERT_NE(player, nullptr);
      auto* camera = render::Camera::main(p.world);
      ASSERT_NE(camera, nullptr);
      for (int beat = 0; beat < 10; ++beat) {
        p.Run(0.1f);
        ui->refresh();
        const Vec3 feet = player->transform().position();
        ui::Rect figure{{1e9f, 1e9f}, {-1e9f, -1e9f}};
        for (const float dx : {-0.8f, 0.8f})
          for (const float dz : {-0.8f, 0.8f})
            for (const float y : {0.0f, 2.3f}) {
              const auto seen = camera->world_to_screen(feet + Vec3{dx, y, dz}, s.size);
              ASSERT_TRUE(seen);
              figure.min = {std::min(figure.min.x, seen->x), std::min(figure.min.y, seen->y)};
              figure.max = {std::max(figure.max.x, seen->x), std::max(figure.max.y, seen->y)};
            }
        EXPECT_TRUE(figure.min.y >= 0 && figure.max.y <= s.size.y) << "the winner is on screen";
        for (const ui::Rect& pill : pills)
          EXPECT_FALSE(overlap(pill, figure)) << "a pill at (" << pill.min.x << ", " << pill.min.y << ")-(" << pill.max.x
                                              << ", " << pill.max.y << ") covers the winner at (" << figure.min.x << ", "
                                              << figure.min.y << ")-(" << figure.max.x << ", " << figure.max.y << ")";
      }
      EXPECT_EQ(p.errors, "");
    }
  }
}
