#include <gtest/gtest.h>

#include "battle/game_manager.h"
#include "platform/ui/rect_transform.h"
#include "tests/combatants/battle_fixture.h"

using namespace platform;

TEST(MatchClock, ReadsZeroInTheFirstPhysicsStepAndOneFifteenAfterSeventyFiveSeconds) {
  fixture::Battle b;
  fixture::Load(b, {.bots = 1, .physics = false});
  b.world.frame(0.02f);  // exactly one physics step of 0.02 s
  EXPECT_EQ(b.clock->text, "00:00");
  fixture::Run(b.world, 75.0f - 0.02f);
  EXPECT_EQ(b.clock->text, "01:15");
  EXPECT_EQ(b.holder->_Min, 1);
}

TEST(MatchClock, ShowsSixtySecondsOnceBeforeRollingOver) {
  fixture::Battle b;
  fixture::Load(b, {.bots = 1, .physics = false});
  b.holder->Sec = 59.99f;
  b.world.frame(0.02f);
  EXPECT_EQ(b.clock->text, "00:60");
  b.world.frame(0.02f);
  EXPECT_EQ(b.clock->text, "01:00");
}

TEST(MatchClock, WritesAtLeastTwoDigitsForEachPart) {
  struct Case {
    int min, sec;
    const char* text;
  };
  for (Case c : {Case{0, 0, "00:00"}, Case{1, 15, "01:15"}, Case{9, 5, "09:05"}, Case{100, 7, "100:07"}})
    EXPECT_EQ(GameSceneCanvasScriptHolder::ClockText(c.min, c.sec), c.text);
}

TEST(KillCounter, ShowsTheKillsAfterAnX) {
  fixture::Battle b;
  fixture::Load(b, {.bots = 1, .physics = false});
  auto& label = b.world.create_object("Kills").add<ui::RichText>();
  b.holder->KillCountText = &label;
  KilltheEnemy::instance.in(b.world)->KillCount = 3;
  b.world.frame(0.02f);
  EXPECT_EQ(label.text, "x 3");
}

TEST(Countdown, SaysReadyThenGoThenOpensTheBattle) {
  fixture::Battle b;
  fixture::Load(b, {.bots = 1, .countdown = true, .physics = false});
  auto* count = b.world.find("CountDown");
  ASSERT_NE(count, nullptr);
  auto* label = count->get<ui::Text>();
  GameObject* panel = b.world.find("JoyStickPanel", true);
  b.world.frame(0.02f);
  EXPECT_EQ(label->text, "Ready");
  fixture::Run(b.world, 0.98f);
  EXPECT_EQ(label->text, "Ready") << "0.98 s after its first frame";
  b.world.frame(0.02f);
  EXPECT_EQ(label->text, "Go!");
  EXPECT_FALSE(b.battle->GameStart);
  fixture::Run(b.world, 0.48f);
  EXPECT_FALSE(b.battle->GameStart) << "not before 1.5 s";
  b.world.frame(0.02f);
  EXPECT_TRUE(b.battle->GameStart);
  EXPECT_TRUE(panel->shown_self());
  EXPECT_FALSE(count->shown_self());
}

TEST(Victory, RunsOnceDuringTheCountdownWhenThePlayerIsAlone) {
  fixture::Battle b;
  fixture::Load(b, {.bots = 0, .countdown = true, .physics = true});
  const Handle<GameObject> clock(&b.clock->object());
  b.world.frame(0.02f);
  EXPECT_FALSE(b.battle->OnlyOne);
  EXPECT_FALSE(b.battle->GameStart) << "still counting down";
  EXPECT_EQ(b.board->UpSortCalls, 1);
  EXPECT_TRUE(b.board->LastUpSortVictory);
  EXPECT_TRUE(b.holder->GameEnd->shown_self());
  EXPECT_TRUE(b.holder->Victory->shown_self());
  b.world.frame(0.02f);
  EXPECT_FALSE(JoyStick::instance.in(b.world)) << "the joystick component is gone";
  EXPECT_NE(b.world.find("Canvas"), nullptr) << "its interface root stays";
  EXPECT_FALSE(b.holder->TimerTxT) << "the clock label is gone";
  EXPECT_FALSE(clock) << "and the object that carries it";
  EXPECT_FALSE(b.player->rb) << "the body is gone";
  EXPECT_FLOAT_EQ(b.player->CameraRotation, 45);
  EXPECT_FLOAT_EQ(b.player->CameraPositions[1], 7);
  EXPECT_FLOAT_EQ(b.player->CameraPositions[2], -5);
  EXPECT_LT(angle_between(b.player->transform().rotation(), Quat::euler(0, 180, 0)), 0.01f);
  fixture::Run(b.world, 3.0f);
  EXPECT_EQ(b.board->UpSortCalls, 1) << "the sequence ran once";
}

TEST(Victory, TakesOnlyTheClockLabelWhenItSitsOnTheInterfaceRoot) {
  fixture::Battle b;
  fixture::Load(b, {.bots = 0, .physics = false});
  auto& label = b.holder->object().add<ui::Text>();
  b.holder->TimerTxT = &label;
  fixture::Run(b.world, 0.1f);
  EXPECT_FALSE(b.battle->OnlyOne);
  EXPECT_NE(b.world.find("Canvas"), nullptr) << "the interface root stays";
  auto* holder = GameSceneCanvasScriptHolder::instance.in(b.world);
  ASSERT_NE(holder, nullptr) << "and so does its holder";
  EXPECT_FALSE(holder->TimerTxT) << "the clock label is gone";
  EXPECT_TRUE(holder->GameEnd->shown_self());
}

TEST(Victory, FollowsInTheFrameAfterTheLastBotLeavesTheRegistry) {
  fixture::Battle b;
  fixture::Load(b, {.bots = 1, .physics = false});
  fixture::Run(b.world, 1.0f);
  EXPECT_TRUE(b.battle->OnlyOne);
  b.battle->Targets.pop_back();  // the bot's own death removes its entry
  b.world.destroy(b.bots[0]);
  b.world.frame(0.02f);
  EXPECT_FALSE(b.battle->OnlyOne);
  EXPECT_EQ(b.board->UpSortCalls, 1);
}

TEST(Victory, DoesNotCountAnEntryWhoseObjectIsGoneAsThePlayer) {
  fixture::Battle b;
  fixture::Load(b, {.bots = 1, .physics = false});
  b.world.frame(0.02f);
  // The registry keeps the bot's entry; the player's object is destroyed under it.
  b.battle->Targets.erase(b.battle->Targets.begin());
  b.world.frame(0.02f);
  EXPECT_TRUE(b.battle->OnlyOne) << "a bot alone is no victory";
  b.world.destroy(&b.battle->Targets[0]->object());
  b.world.frame(0.02f);
  b.world.frame(0.02f);
  EXPECT_TRUE(b.battle->OnlyOne) << "an entry whose object is gone is skipped";
}

TEST(VictoryLayout, MovesAndTrimsTheBoardAndFillsItOnlyOnce) {
  fixture::Battle b;
  fixture::Load(b, {.bots = 1, .physics = false});
  auto& rect = b.rank->add<ui::RectTransform>();
  b.holder->GameVictoryEnd();
  b.holder->GameVictoryEnd();
  EXPECT_EQ(b.board->UpSortCalls, 1);
  EXPECT_EQ(rect.anchored_position, Vec2(0, -160));
  EXPECT_EQ(b.rank->transform().local_scale(), Vec3(0.7f, 0.7f, 0.7f));
  GameObject* rows = b.rank->child(1);
  for (std::size_t i = 0; i < rows->child_count(); ++i) EXPECT_EQ(rows->child(i)->shown_self(), i < 3) << i;
  EXPECT_FALSE(b.rank->child(0)->shown_self());
  EXPECT_TRUE(b.rank->child(1)->shown_self());
  EXPECT_FALSE(b.rank->child(2)->shown_self());
}

TEST(VictoryLayout, HidesNothingInABoardWithThreeRowsOrFewer) {
  fixture::Battle b;
  fixture::Load(b, {.bots = 1, .physics = false});
  GameObject* rows = b.rank->child(1);
  for (std::size_t i = rows->child_count(); i-- > 3;) b.world.destroy(rows->child(i));
  b.world.frame(0.02f);
  ASSERT_EQ(rows->child_count(), 3u);
  b.holder->GameVictoryEnd();
  for (std::size_t i = 0; i < 3; ++i) EXPECT_TRUE(rows->child(i)->shown_self());
}

TEST(ReturnGame, CreditsTheWinOnlyWhenAskedAndLoadsTheMenu) {
  for (bool won : {false, true}) {
    fixture::Battle b;
    b.world.register_scene("Main", [](World& w) { w.create_object("MenuRoot"); });
    auto& profile = b.world.create_object("Profile").add<GameManager>();
    fixture::Load(b, {.bots = 1, .physics = false});
    b.world.frame(0.02f);
    b.holder->ReturnGame(won);
    EXPECT_EQ(profile.GetExp, won);
    EXPECT_EQ(b.world.scene_name(), "Main");
    EXPECT_NE(b.world.find("MenuRoot"), nullptr);
  }
}

TEST(BattleDecided, OnceTheVictoryHasRunOrADefeatHasTakenThePlayerAway) {
  enum class Then { Nothing, ABotDies, LastBotDies, EveryoneDestroyed };
  const struct {
    const char* name;
    Then then;
    bool decided;
  } cases[] = {
      {"the battle goes on", Then::Nothing, false},
      {"one bot of two dies", Then::ABotDies, false},
      {"the last bot dies: victory", Then::LastBotDies, true},
      {"a defeat destroys every registered object", Then::EveryoneDestroyed, true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::Battle b;
    fixture::Load(b, {.bots = 2, .physics = false});
    fixture::Run(b.world, 1.0f);
    EXPECT_FALSE(b.battle->IsDecided());
    if (c.then == Then::ABotDies || c.then == Then::LastBotDies) {
      const std::size_t dying = c.then == Then::ABotDies ? 1 : 2;
      for (std::size_t i = 0; i < dying; ++i) {
        // A dying bot takes its own entry out and goes at the end of the frame.
        Transform* bot = b.battle->Targets.back().get();
        b.battle->Targets.pop_back();
        b.world.destroy(&bot->object());
      }
    }
    if (c.then == Then::EveryoneDestroyed)
      for (auto& entry : b.battle->Targets)
        if (entry) b.world.destroy(&entry->object());
    b.world.frame(0.02f);
    b.world.frame(0.02f);
    EXPECT_EQ(b.battle->IsDecided(), c.decided);
  }
  // A registry the scene never filled decides nothing.
  fixture::Battle empty;
  fixture::Load(empty, {.physics = false});
  empty.battle->Targets.clear();
  empty.world.frame(0.02f);
  EXPECT_FALSE(empty.battle->IsDecided());
}
