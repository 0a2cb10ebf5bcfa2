#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "battle/game_manager.h"
#include "battle/in_game_manager.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/haptics/haptics.h"
#include "platform/ui/text.h"
#include "results/enemy_counting.h"
#include "tests/platform/core/recorded_events.h"

using platform::GameObject;

namespace {

constexpr float kFrame = 0.02f;

/// The battle state with its registry, combatants tagged "Player" (the first, named "Player", the
/// registered player), the profile, the haptics service, the battle panel, the hit overlay, a
/// hidden victory panel and the counter with its label.
struct Counter {
  platform::World world;
  InGameManager* battle = nullptr;
  EnemyCounting* counting = nullptr;
  platform::ui::RichText* label = nullptr;
  GameManager* profile = nullptr;
  GameObject* win = nullptr;
  GameObject* game_scene = nullptr;
  GameObject* hit = nullptr;
  std::vector<GameObject*> combatants;

  Counter(int count, bool inside_game_scene_panel) {
    world.add_system<platform::haptics::Haptics>(world);
    profile = &world.create_object("GameManager").add<GameManager>();
    battle = &world.create_object("InGameManager").add<InGameManager>();
    for (int i = 0; i < count; ++i) {
      auto& c = world.create_object(i == 0 ? "Player" : "Bot" + std::to_string(i));
      c.set_tag("Player");
      combatants.push_back(&c);
      if (i == 0) battle->RegisterPlayer(c.transform());
      else battle->Targets.emplace_back(&c.transform());
    }
    game_scene = &world.create_object("GameScenePanel");
    hit = &world.create_object("HitPanel");
    win = &world.create_object("WinPanel");
    win->set_shown(false);
    auto& holder = world.create_object("EnemyCounting", inside_game_scene_panel ? game_scene : nullptr);
    label = &world.create_object("Count", &holder).add<platform::ui::RichText>();
    counting = &holder.add<EnemyCounting>();
    counting->thisText = label;
    counting->WinPanel = win;
    counting->GameScenePanel = game_scene;
    counting->HitPanel = hit;
  }

  /// Bots die before the next frame's steps, as a contact in its physics step kills them: each
  /// takes its entry out of the registry and its object goes at the end of that frame.
  void Destroy(std::initializer_list<std::size_t> which) {
    for (std::size_t i : which) {
      std::erase_if(battle->Targets, [&](const platform::Handle<platform::Transform>& t) { return t.get() == &combatants[i]->transform(); });
      world.destroy(combatants[i]);
    }
  }

  /// The player's defeat: every combatant goes at once and the registry keeps its entries.
  void DestroyEveryoneAtOnce() {
    for (GameObject* c : combatants) world.destroy(c);
  }

  /// The medium haptics recorded so far, by frame.
  std::vector<std::uint64_t> MediumHapticFrames() { return recorded::Frames(world, "haptic", "MediumImpact"); }
};

}  // namespace

TEST(EnemyCounting, EightCombatantsReadSevenFromTheFirstFrame) {
  Counter c(8, true);
  c.world.frame(kFrame);
  EXPECT_EQ(c.counting->Enemys.size(), 8u);
  // The label counts opponents, which is the list's size less the player: 8 - 1 = 7.
  EXPECT_EQ(c.label->shown_text(), "7");
  ASSERT_TRUE(c.counting->Enemys[0]);
  EXPECT_EQ(c.counting->Enemys[0]->name(), "Player");
}

TEST(EnemyCounting, TwoCombatantsDestroyedInOneFrameLeaveTogetherInTheNextFrame) {
  Counter c(8, true);
  c.world.frame(kFrame);
  // Two at once, to show that the counter drops all vanished entries in one step and not one per
  // frame.
  c.Destroy({3, 5});

  c.world.frame(kFrame);  // frame n: both still readable
  EXPECT_EQ(c.counting->Enemys.size(), 8u);
  EXPECT_EQ(c.label->shown_text(), "7");

  c.world.frame(kFrame);  // frame n + 1: both leave; the label was taken before
  EXPECT_EQ(c.counting->Enemys.size(), 6u);
  EXPECT_EQ(c.label->shown_text(), "7");

  c.world.frame(kFrame);  // frame n + 2: the label follows, down by two at once
  EXPECT_EQ(c.label->shown_text(), "5");
}

TEST(EnemyCounting, TheLastBotsDeathShowsTheVictoryPanelInTheNextFrameNotTheSameOne) {
  // The counter is placed outside the battle panel so that it still steps after the victory and
  // can bring its label down to 0.
  Counter c(2, false);
  c.world.frame(kFrame);
  EXPECT_EQ(c.label->shown_text(), "1");
  c.Destroy({1});

  c.world.frame(kFrame);
  EXPECT_FALSE(c.win->shown_self());
  EXPECT_TRUE(c.game_scene->shown_self());
  EXPECT_TRUE(c.hit->shown_self());
  EXPECT_TRUE(c.MediumHapticFrames().empty());
  EXPECT_FALSE(c.profile->GameClearCheck);

  c.world.frame(kFrame);
  // Read after the frame has run, so it is the number under which that frame's events were logged.
  const std::uint64_t victory_frame = c.world.time().frame();
  EXPECT_TRUE(c.win->shown_self());
  EXPECT_FALSE(c.game_scene->shown_self());
  EXPECT_FALSE(c.hit->shown_self());
  EXPECT_EQ(c.MediumHapticFrames(), std::vector<std::uint64_t>{victory_frame});
  EXPECT_TRUE(c.profile->GameClearCheck);
  EXPECT_EQ(c.label->shown_text(), "1") << "the label was taken before the bot left";

  c.world.frame(kFrame);
  EXPECT_EQ(c.label->shown_text(), "0");
}

TEST(EnemyCounting, TheVictoryHapticRepeatsEveryFrameUnlessTheCounterSitsInTheBattlePanel) {
  struct Case {
    bool inside_game_scene_panel;
    std::size_t haptics_after_four_frames;
  };
  // In both cases the list is down to one entry from the first of the four counted frames. Outside
  // the panel the victory steps run in each of them, giving 4 haptics. Inside, the first run hides
  // the counter with its panel, giving 1.
  for (const Case& k : {Case{false, 4}, Case{true, 1}}) {
    SCOPED_TRACE(k.inside_game_scene_panel ? "inside GameScenePanel" : "outside GameScenePanel");
    Counter c(2, k.inside_game_scene_panel);
    c.world.frame(kFrame);
    c.Destroy({1});
    c.world.frame(kFrame);
    for (int i = 0; i < 4; ++i) c.world.frame(kFrame);
    EXPECT_EQ(c.MediumHapticFrames().size(), k.haptics_after_four_frames);
    EXPECT_TRUE(c.win->shown_self());
  }
}

TEST(EnemyCounting, NoVictoryHapticIsFeltWhileVibrationIsOff) {
  Counter c(2, false);
  c.profile->VibeCheck = 1;  // the profile turns the haptics switch off every frame
  c.world.frame(kFrame);
  c.Destroy({1});
  // The first frame removes the bot and the next two are victory frames, so two haptics would be
  // logged if the switch were on. The panel still shows, so only the vibration is held back.
  for (int i = 0; i < 3; ++i) c.world.frame(kFrame);
  EXPECT_TRUE(c.win->shown_self());
  EXPECT_TRUE(c.MediumHapticFrames().empty());
}

TEST(EnemyCounting, AfterEveryCombatantIsDestroyedAtOnceTheVictoryStepsNeverRun) {
  Counter c(8, false);
  c.world.frame(kFrame);
  c.DestroyEveryoneAtOnce();
  for (int i = 0; i < 5; ++i) c.world.frame(kFrame);

  EXPECT_TRUE(c.counting->Enemys.empty());
  EXPECT_FALSE(c.win->shown_self());
  EXPECT_TRUE(c.game_scene->shown_self());
  EXPECT_TRUE(c.hit->shown_self());
  EXPECT_TRUE(c.MediumHapticFrames().empty());
  EXPECT_FALSE(c.profile->GameClearCheck);
  EXPECT_EQ(c.label->shown_text(), "0") << "a count of opponents never reads below zero";
}

TEST(EnemyCounting, RaisesTheVictoryPanelOnTheBattleStatesDecisionNotOnItsOwnCount) {
  const struct {
    const char* name;
    bool decided;  // the battle state decides the victory
  } cases[] = {
      {"one combatant left in the list, the player gone without a decision", false},
      {"the registry holds the player alone while every bot still stands", true},
  };
  for (const auto& k : cases) {
    SCOPED_TRACE(k.name);
    Counter c(3, false);
    c.world.frame(kFrame);
    if (k.decided) {
      c.battle->Targets.resize(1);
    } else {
      c.world.destroy(c.combatants[0]);
      c.world.destroy(c.combatants[1]);
    }
    c.world.frame(kFrame);
    const std::uint64_t decided_in = c.world.time().frame();
    EXPECT_EQ(c.battle->Ending().has_value(), k.decided);
    EXPECT_FALSE(c.win->shown_self()) << "not in the frame of the decision";
    for (int i = 0; i < 3; ++i) c.world.frame(kFrame);
    EXPECT_EQ(c.counting->Enemys.size(), k.decided ? 3u : 1u);
    EXPECT_EQ(c.win->shown_self(), k.decided);
    EXPECT_EQ(c.profile->GameClearCheck, k.decided);
    const auto haptics = c.MediumHapticFrames();
    if (k.decided) {
      ASSERT_FALSE(haptics.empty());
      EXPECT_EQ(haptics.front(), decided_in + 1) << "the panel follows the decision by one frame";
    } else {
      EXPECT_TRUE(haptics.empty());
    }
  }
}

TEST(EnemyCounting, MissingReferencesSkipTheirStepsWithoutStoppingTheCount) {
  platform::World world;
  auto& player = world.create_object("Player");
  player.set_tag("Player");
  auto& counting = world.create_object("EnemyCounting").add<EnemyCounting>();
  // A lone player is already the victory state, so these frames reach the victory steps with no
  // label, panels, profile or haptics service. The absent ones are passed over and the list keeps
  // its one entry.
  for (int i = 0; i < 3; ++i) world.frame(kFrame);
  EXPECT_EQ(counting.Enemys.size(), 1u);
  EXPECT_TRUE(world.events().events().empty()) << "no haptics service, no haptic";
}
