// Battles played one after another in one run of the game, as a player plays them: each one's
// result is its own, whatever the battles before it ended in.
#include <gtest/gtest.h>

#include "battle/battle_outcome.h"
#include "battle/game_manager.h"
#include "platform/ui/button.h"
#include "results/failed_panel.h"
#include "tests/scenes/game_world.h"

using namespace platform;

namespace {

struct Games : scene_test::GameWorld {
  Games() : GameWorld(3) { set_log_quiet(true); }
  ~Games() { set_log_quiet(false); }
  // Plays the battle with nobody steering until it is decided; the outcome, or "" at the limit.
  std::string PlayOut() {
    for (int i = 0; i < 120 * 50; ++i) {
      const std::string outcome = BattleOutcome(world);
      if (!outcome.empty()) return outcome;
      world.frame(0.02f);
    }
    return "";
  }
};

}  // namespace

TEST(BattleAfterBattle, ANewBattleAfterADefeatAndRetryIsUndecidedUntilItEnds) {
  Games run;
  ASSERT_TRUE(run.world.load_scene("SampleScene"));
  ASSERT_EQ(run.PlayOut(), "Defeat (shot down)") << "seed 3's idle player is shot down";
  ASSERT_TRUE(GameManager::instance.in(run.world)->DieCheck);
  run.Run(1.0f);

  // Retry, as the defeat panel's button takes a tap, and back into the battle from the menu.
  auto* panel = run.world.find_component<FailedPanel>();
  ASSERT_NE(panel, nullptr);
  auto* retry = panel->rtPanel.size() > 2 ? panel->rtPanel[2]->object().get<ui::Button>() : nullptr;
  ASSERT_NE(retry, nullptr);
  run.world.run_between_frames([retry] { EXPECT_TRUE(retry->press()); });
  run.Run(0.1f);
  ASSERT_EQ(run.world.scene_name(), "Main");
  EXPECT_FALSE(GameManager::instance.in(run.world)->DieCheck) << "the retry clears the defeat mark";
  ASSERT_TRUE(run.world.load_scene("SampleScene"));

  for (int i = 0; i < 5 * 50; ++i) {
    ASSERT_EQ(BattleOutcome(run.world), "") << "frame " << i << ": the earlier defeat is not this battle's";
    run.world.frame(0.02f);
  }
  EXPECT_FALSE(run.PlayOut().empty()) << "the second battle ends with a result of its own";
}

TEST(BattleAfterBattle, TheLastBattlesDefeatIsNotReadIntoABattleLoadedStraightAfterIt) {
  // A tool that loads the battle again without the retry sees no result from the record, nor from
  // the defeat mark, which only the retry clears.
  Games run;
  ASSERT_TRUE(run.world.load_scene("SampleScene"));
  ASSERT_EQ(run.PlayOut(), "Defeat (shot down)");
  ASSERT_TRUE(GameManager::instance.in(run.world)->DieCheck);
  ASSERT_TRUE(run.world.load_scene("SampleScene"));
  EXPECT_TRUE(GameManager::instance.in(run.world)->DieCheck) << "the profile keeps its defeat mark across scenes";
  run.world.frame(0.02f);
  EXPECT_EQ(BattleOutcome(run.world), "");
}
