// A won battle that fills the level bar, played through the real scenes and returned from with a
// tap on the victory view's button: the menu's level box pops, a burst rings out with the jingle,
// the new number counts in and then a glow runs across the emptied bar, in that order; a win that
// does not fill the bar shows none of it.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "battle/battle_outcome.h"
#include "battle/game_manager.h"
#include "battle/in_game_manager.h"
#include "combatants/ai_movement.h"
#include "combatants/player_movement.h"
#include "menu/level_up_show.h"
#include "menu/main_scene_canvas_script_holder.h"
#include "platform/core/contact.h"
#include "platform/core/input.h"
#include "platform/core/log.h"
#include "platform/core/settings.h"
#include "platform/ui/image_widget.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/slider.h"
#include "platform/ui/text.h"
#include "tests/platform/core/recorded_events.h"
#include "tests/scenes/game_world.h"

using namespace platform;

namespace {

constexpr float kFrame = 0.02f;

struct Game : scene_test::GameWorld {
  Game() { set_log_quiet(true); }
  ~Game() { set_log_quiet(false); }
  // A tap on the middle of the object at `path`, as the last frame laid it out.
  bool Tap(const std::string& path) {
    GameObject* o = world.find_path(path);
    const auto at = o ? OnScreen(*o) : std::nullopt;
    if (!at) return false;
    world.input().queue(PointerEvent{PointerEvent::Kind::Down, at->center()});
    world.frame(kFrame);
    world.input().queue(PointerEvent{PointerEvent::Kind::Up, at->center()});
    world.frame(kFrame);
    return true;
  }
  // Wins the battle as the player's bullets would: every bot on its last point takes one.
  void Win() {
    PlayerMovement::instance.in(world)->HealthCount = 1000;
    const auto targets = InGameManager::instance.in(world)->Targets;
    for (std::size_t i = 1; i < targets.size(); ++i) {
      if (!targets[i]) continue;
      targets[i]->object().get<AIMovement>()->HealthCount = 1;
      GameObject& bullet = world.create_object("PlayerBullet");
      bullet.set_layer("Bullet");
      Contact hit;
      hit.other = &bullet;
      hit.other_handle = &bullet;
      hit.other_is_trigger = true;
      world.send_contact(targets[i]->object(), hit);
    }
  }
};

// One frame of the menu as the show left it.
struct Seen {
  float time, badge, number, ring_alpha, bar_glow, slider;
  std::string level;
  float box_width;  // the level box on the screen, in pixels
};

}  // namespace

TEST(LevelUp, AWinThatFillsTheBarPopsTheBadgeThenCountsInTheNumberThenRunsTheNewBarFromEmpty) {
  struct Case {
    float stored;
    int SoundCheck;
    bool levels_up;
    const char* jingle;  // how the jingle is recorded: heard at volume 1, or muted
  };
  const Case cases[] = {{0.68f, 0, true, "volume=1"}, {0.68f, 1, true, "volume=0"}, {0.0f, 0, false, ""},
                        {0.34f, 0, false, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.stored) + (c.SoundCheck == 0 ? ", sound on" : ", sound off"));
    Game r;
    r.world.settings().set_float("EXP", c.stored);
    ASSERT_TRUE(r.world.load_scene("SampleScene"));
    GameManager::instance.in(r.world)->SoundCheck = c.SoundCheck;
    r.Run(2);
    r.Win();
    for (int i = 0; i < 5 * 50 && BattleOutcome(r.world).empty(); ++i) r.world.frame(kFrame);
    ASSERT_EQ(BattleOutcome(r.world), "Victory");
    r.Run(2.5f);  // the victory view has come in
    ASSERT_TRUE(r.Tap("Canvas/GameEnd/Victory/Continue"));
    r.Run(0.1f);
    ASSERT_EQ(r.world.scene_name(), "Main");

    auto* holder = r.world.find_component<MainSceneCanvasScriptHolder>();
    ASSERT_NE(holder, nullptr);
    LevelUpShow* show = holder->levelUpShow.get();
    ASSERT_NE(show, nullptr);
    GameObject& box = show->badge->object();
    std::vector<Seen> seen;
    for (int i = 0; i < 3 * 50; ++i) {
      r.world.frame(kFrame);
      const auto on_screen = r.OnScreen(box);
      seen.push_back({show->ShowTime, show->BadgeScale, show->NumberScale, show->BurstAlpha, show->BarFill,
                      holder->slider->value(), holder->LevelText->text, on_screen ? on_screen->size().x : 0});
    }
    const float rest_width = seen.back().box_width;
    EXPECT_GT(rest_width, 0);
    const auto jingles = recorded::Details(r.world, "sound", "level_up");

    if (!c.levels_up) {
      EXPECT_EQ(show->Shown, 0);
      EXPECT_TRUE(jingles.empty());
      for (const Seen& s : seen) {
        EXPECT_EQ(s.badge, 1);
        EXPECT_EQ(s.number, 1);
        EXPECT_EQ(s.ring_alpha, 0);
        EXPECT_EQ(s.bar_glow, 0);
        EXPECT_EQ(s.level, "1");
        EXPECT_EQ(s.box_width, rest_width);
      }
      EXPECT_NEAR(seen.back().slider, c.stored + MainSceneCanvasScriptHolder::kWinExp, 1e-5f);
      continue;
    }

    // The bar fills first; the level rises in the frame it is full.
    const auto risen = std::find_if(seen.begin(), seen.end(), [](const Seen& s) { return s.level == "2"; });
    ASSERT_NE(risen, seen.end());
    const std::size_t up = static_cast<std::size_t>(risen - seen.begin());
    ASSERT_GT(up, 0u);
    for (std::size_t i = 0; i < up; ++i) {
      EXPECT_EQ(seen[i].time, -1) << "frame " << i << ": nothing before the level rises";
      EXPECT_EQ(seen[i].badge, 1);
    }
    EXPECT_GT(seen[up - 1].slider, 0.9f) << "the bar was filling";
    EXPECT_EQ(seen[up].slider, 0) << "the bar empties as the level rises";
    EXPECT_EQ(jingles, std::vector<std::string>{c.jingle}) << "the jingle, once, muted with sound off";
    EXPECT_EQ(show->Shown, 1);
    EXPECT_GT(seen[up].ring_alpha, 0.9f) << "the burst starts with the level";
    EXPECT_EQ(seen[up].number, 0) << "the new number waits to count in";

    // The pop: the box on the screen swells well past its size and comes back.
    std::size_t peak = up;
    for (std::size_t i = up; i < seen.size(); ++i)
      if (seen[i].badge > seen[peak].badge) peak = i;
    EXPECT_GT(seen[peak].badge, 1.3f);
    EXPECT_GT(seen[peak].box_width, 1.25f * rest_width);
    // Then the number: it grows in after the pop's peak and reaches its size.
    const auto counted = std::find_if(seen.begin() + static_cast<long>(up), seen.end(), [](const Seen& s) { return s.number >= 1; });
    ASSERT_NE(counted, seen.end());
    const std::size_t number_in = static_cast<std::size_t>(counted - seen.begin());
    EXPECT_GT(number_in, peak);
    for (std::size_t i = up; i < number_in; ++i) EXPECT_EQ(seen[i].bar_glow, 0) << "frame " << i << ": the bar waits for the number";
    // Then the new bar runs in from empty to its whole length, never going back.
    const auto glowing = std::find_if(seen.begin(), seen.end(), [](const Seen& s) { return s.bar_glow > 0; });
    ASSERT_NE(glowing, seen.end());
    EXPECT_GT(glowing - seen.begin(), static_cast<long>(number_in));
    EXPECT_LT(glowing->bar_glow, 0.2f) << "it starts from the empty end";
    float reach = 0;
    for (auto it = glowing; it != seen.end() && it->time >= 0; ++it) {
      EXPECT_GE(it->bar_glow, reach);
      reach = it->bar_glow;
    }
    EXPECT_EQ(reach, 1.0f);
    // And at the end everything is at rest, with the rules' outcome: level 2, an empty bar stored.
    EXPECT_EQ(seen.back().time, -1);
    EXPECT_EQ(seen.back().badge, 1);
    EXPECT_EQ(seen.back().number, 1);
    EXPECT_EQ(seen.back().slider, 0);
    EXPECT_EQ(seen.back().level, "2");
    EXPECT_EQ(r.world.settings().get_float("EXP"), 0);
    EXPECT_EQ(r.world.settings().get_int("Level"), 1);
    EXPECT_FALSE(show->ring->object().shown_self());
    EXPECT_FALSE(show->sweep->object().shown_self());
    EXPECT_EQ(r.errors, "");
  }
}
