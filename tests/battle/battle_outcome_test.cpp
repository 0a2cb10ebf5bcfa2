#include <gtest/gtest.h>

#include "battle/battle_outcome.h"
#include "battle/in_game_manager.h"
#include "platform/core/contact.h"
#include "tests/combatants/battle_fixture.h"

using namespace platform;

namespace {

/// Ends the tiny battle one way and returns the frame in which that happened.
std::uint64_t EndIt(fixture::Battle& b, BattleEndCause how) {
  switch (how) {
    case BattleEndCause::Victory:
      // The last bot's death takes its entry out; the battle state sees the player alone.
      b.battle->Targets.pop_back();
      b.world.destroy(b.bots[0]);
      break;
    case BattleEndCause::ShotDown: {
      // The player's last point of health goes to a bullet's contact.
      b.player->HealthCount = 1;
      auto& bullet = b.world.create_object("1");
      bullet.set_layer("Bullet");
      Contact c;
      c.other = &bullet;
      c.other_handle = Handle<GameObject>(&bullet);
      b.world.send_contact(b.player->object(), c);
      return b.world.time().frame();
    }
    case BattleEndCause::Fell:
      // Below the defeat height: the next frame's step finds the player fallen.
      b.player->transform().set_position({0, -20, 0});
      break;
  }
  b.world.frame(0.02f);
  return b.world.time().frame();
}

}  // namespace

TEST(BattleEnding, IsKeptOnTheBattleStateWithItsCauseAndFrameAndTheFirstDecisionStands) {
  const struct {
    BattleEndCause how;
    const char* text;
  } cases[] = {
      {BattleEndCause::Victory, "Victory"},
      {BattleEndCause::ShotDown, "Defeat (shot down)"},
      {BattleEndCause::Fell, "Defeat (fell)"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.text);
    fixture::Battle b;
    fixture::Load(b, {.bots = 1, .physics = false});
    fixture::Run(b.world, 0.5f);
    ASSERT_FALSE(b.battle->Ending()) << "undecided while it goes on";
    EXPECT_EQ(BattleOutcome(b.world), "");

    const std::uint64_t frame = EndIt(b, c.how);
    ASSERT_TRUE(b.battle->Ending());
    EXPECT_EQ(*b.battle->Ending(), (BattleEnding{c.how, frame}));
    EXPECT_EQ(b.battle->Ending()->victory(), c.how == BattleEndCause::Victory);
    EXPECT_EQ(BattleOutcome(b.world), c.text);
    EXPECT_EQ(EndingText(c.how), c.text);

    // Nothing later changes it: more frames, and a defeat reported after it.
    fixture::Run(b.world, 1.0f);
    b.battle->PlayerDefeated(c.how == BattleEndCause::Fell ? BattleEndCause::ShotDown : BattleEndCause::Fell);
    EXPECT_EQ(*b.battle->Ending(), (BattleEnding{c.how, frame}));
  }
}

TEST(BattleEnding, IsNeverAVictoryThatADefeatReports) {
  fixture::Battle b;
  fixture::Load(b, {.bots = 1, .physics = false});
  b.world.frame(0.02f);
  b.battle->PlayerDefeated(BattleEndCause::Victory);
  EXPECT_FALSE(b.battle->Ending()) << "only the battle state's own watch decides a victory";
  EXPECT_TRUE(b.battle->OnlyOne);
}

TEST(BattleEnding, IsNoneOutsideABattle) {
  World world;
  EXPECT_EQ(BattleOutcome(world), "");
}
