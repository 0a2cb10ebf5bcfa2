#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <vector>

#include "arena/battle_maps.h"
#include "battle/game_manager.h"
#include "platform/ui/rect_transform.h"
#include "tests/combatants/battle_fixture.h"
#include "tests/platform/core/recorded_events.h"

using namespace platform;

TEST(MatchClock, ReadsZeroInTheFirstPhysicsStepAndOneFifteenAfterSeventyFiveSeconds) {
  fixture::Battle b;
  fixture::Load(b, {.bots = 1, .physics = false});
  b.world.frame(0.02f);  // exactly one physics step of 0.02 s
  EXPECT_EQ(b.clock->text, "00:00");
  // 74.98 s are 3749 frames, which with the first make 3750 steps of 0.02 s, exactly 75 s.
  fixture::Run(b.world, 75.0f - 0.02f);
  EXPECT_EQ(b.clock->text, "01:15");
  EXPECT_EQ(b.holder->_Min, 1);
}

TEST(MatchClock, ShowsSixtySecondsOnceBeforeRollingOver) {
  fixture::Battle b;
  fixture::Load(b, {.bots = 1, .physics = false});
  b.holder->Sec = 59.99f;
  // Sec goes from 59.99 to 60.01 and is written before the carry, so the label reads 60 for one
  // frame; the next frame turns it into a minute.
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
  // Two digits are a minimum width: 5 is padded to 05, while 100 minutes keep their three digits.
  for (Case c : {Case{0, 0, "00:00"}, Case{1, 15, "01:15"}, Case{9, 5, "09:05"}, Case{100, 7, "100:07"}})
    EXPECT_EQ(GameSceneCanvasScriptHolder::ClockText(c.min, c.sec), c.text);
}

namespace {

// When each shrink step ran over `seconds` of 0.02 s frames, with the holder's schedule set as
// given before its first frame; the arena has more empty stages than the steps can use.
std::vector<double> ShrinkTimes(float first, float interval, float seconds) {
  fixture::Battle b;
  fixture::Load(b, {.bots = 1, .physics = false});
  b.holder->FirstShrinkDelay = first;
  b.holder->ShrinkInterval = interval;
  auto& map = b.world.create_object("Map").add<BattleMaps>();
  map.SmokeDelete.resize(20);
  b.holder->Map = &map;
  std::vector<double> times;
  for (int i = 0; i < static_cast<int>(seconds / 0.02f + 0.5f); ++i) {
    const int before = map.Count;
    b.world.frame(0.02f);
    if (map.Count != before) times.push_back(b.world.time().now());
  }
  return times;
}

}  // namespace

TEST(ShrinkSchedule, ShrinksAfterTheFirstDelayThenAtEveryIntervalAsTheSceneSetsThem) {
  struct Case {
    float first, interval, seconds;
    std::vector<double> times;
  };
  const Case cases[] = {{6, 10, 30, {6, 16, 26}},  // the component's own schedule
                        {2, 3, 12, {2, 5, 8, 11}},
                        {0.5f, 100, 60, {0.5}}};
  for (const Case& c : cases) {
    const std::vector<double> times = ShrinkTimes(c.first, c.interval, c.seconds);
    ASSERT_EQ(times.size(), c.times.size()) << c.first << " then every " << c.interval;
    // Each step in the frame in which its time comes, the first frame's time counted from zero.
    for (std::size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i], c.times[i] + 0.02, 0.021) << i;
  }
}

TEST(ShrinkSchedule, KeepsRepeatingEveryPhysicsStepWhenTheIntervalIsNotAboveZero) {
  // A negative interval would otherwise make the engine's repeating call a one-off.
  for (float interval : {0.0f, -5.0f, std::numeric_limits<float>::quiet_NaN()}) {
    const std::vector<double> times = ShrinkTimes(1, interval, 1.2f);
    ASSERT_GE(times.size(), 5u) << interval;
    EXPECT_NEAR(times[0], 1.02, 0.021) << interval;
    EXPECT_NEAR(times[1] - times[0], 0.02, 1e-3) << interval;
  }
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
  // 49 frames after the first, one short of a full second; the next frame brings "Go!".
  fixture::Run(b.world, 0.98f);
  EXPECT_EQ(label->text, "Ready") << "0.98 s after its first frame";
  b.world.frame(0.02f);
  EXPECT_EQ(label->text, "Go!");
  EXPECT_FALSE(b.battle->GameStart);
  // 24 more frames reach 1.48 s after the first frame, so the one that follows is the first at 1.5
  // s.
  fixture::Run(b.world, 0.48f);
  EXPECT_FALSE(b.battle->GameStart) << "not before 1.5 s";
  b.world.frame(0.02f);
  EXPECT_TRUE(b.battle->GameStart);
  EXPECT_TRUE(panel->shown_self());
  EXPECT_FALSE(count->shown_self());
}

TEST(Countdown, ShowsTheWordsForTheSecondsTheSceneGaveIt) {
  struct Case {
    float ready, go;
    int readyFrames, goFrames;  // frames of 0.02 s each word shows
  };
  for (Case c : {Case{0.5f, 0.2f, 25, 10}, Case{2, 1, 100, 50},
                 Case{std::numeric_limits<float>::quiet_NaN(), -1, 1, 1}}) {
    fixture::Battle b;
    fixture::Load(b, {.bots = 1, .countdown = true, .physics = false});
    auto* script = b.world.find("CountDown")->get<CountDownScript>();
    script->ReadyText = "Steady";
    script->ReadySeconds = c.ready;
    script->GoText = "Paint!";
    script->GoSeconds = c.go;
    auto* label = b.world.find("CountDown")->get<ui::Text>();
    int ready = 0, go = 0;
    for (int i = 0; i < 400 && !b.battle->GameStart; ++i) {
      b.world.frame(0.02f);
      if (b.battle->GameStart) break;
      if (label->text == "Steady") ++ready;
      else if (label->text == "Paint!") ++go;
    }
    EXPECT_TRUE(b.battle->GameStart) << c.ready;
    EXPECT_EQ(ready, c.readyFrames) << c.ready;
    EXPECT_EQ(go, c.goFrames) << c.ready;
  }
}

TEST(Victory, RunsOnceDuringTheCountdownWhenThePlayerIsAlone) {
  fixture::Battle b;
  fixture::Load(b, {.bots = 0, .countdown = true, .physics = true});
  const Handle<GameObject> clock(&b.clock->object());
  b.world.frame(0.02f);
  EXPECT_FALSE(b.battle->OnlyOne);
  EXPECT_FALSE(b.battle->GameStart) << "still counting down";
  EXPECT_EQ(recorded::Details(b.world, "board", "UpSort"), (std::vector<std::string>{"victory"}));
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
  EXPECT_EQ(recorded::Count(b.world, "board", "UpSort"), 1) << "the sequence ran once";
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
  EXPECT_EQ(recorded::Count(b.world, "board", "UpSort"), 1);
}

TEST(Victory, DoesNotCountAnEntryWhoseObjectIsGoneAsThePlayer) {
  fixture::Battle b;
  fixture::Load(b, {.bots = 1, .physics = false});
  b.world.frame(0.02f);
  // The registry keeps the bot's entry; the player's object is destroyed under it.
  b.battle->Targets.erase(b.battle->Targets.begin());
  b.world.frame(0.02f);
  EXPECT_TRUE(b.battle->OnlyOne) << "a bot alone is no victory";
  // After the erase above, Targets[0] is the bot's entry. Destroying its object leaves a registry
  // of size one that points at nothing, so size alone must not decide the victory.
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
  EXPECT_EQ(recorded::Count(b.world, "board", "UpSort"), 1);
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
  // Counts down from row 7 to row 3, so removing one never shifts the index of those still to go;
  // the frame below completes the removal.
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
    // Created ahead of the battle and outlives two scene loads, Load's and ReturnGame's, so the
    // reference can still be read at the end.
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

namespace {

/// Connects to every step of the victory (in reverse, so that only the written order can put them
/// right) and writes down each step it hears with what the battle looks like then.
class VictoryListener : public Component {
  TILEFALL_COMPONENT(VictoryListener)
 public:
  struct Heard {
    VictoryStep step;
    bool decided;        // OnlyOne already false and the ending already a victory
    int effects;         // victory effects spawned by then
    bool steering_gone;  // the joystick component no longer active by then (marked for removal)
  };
  std::vector<Heard> heard;

  void Join(InGameManager& battle) {
    VictorySignal& v = battle.OnVictory();
    v.connect(VictoryStep::PlayerVictoryEnd, *this, &VictoryListener::OnPlayerVictoryEnd);
    v.connect(VictoryStep::GameVictoryEnd, *this, &VictoryListener::OnGameVictoryEnd);
    v.connect(VictoryStep::RemoveClock, *this, &VictoryListener::OnRemoveClock);
    v.connect(VictoryStep::RemoveJoystick, *this, &VictoryListener::OnRemoveJoystick);
    v.connect(VictoryStep::VictoryEffect, *this, &VictoryListener::OnVictoryEffect);
    v.connect(VictoryStep::PlayerDances, *this, &VictoryListener::OnPlayerDances);
    v.connect(VictoryStep::StopSteering, *this, &VictoryListener::OnStopSteering);
  }

 private:
  void Note(VictoryStep step) {
    const InGameManager* battle = InGameManager::instance.in(world());
    int effects = 0;
    for (const auto& o : world().objects()) effects += o->name() == "VictoryEffect";
    const JoyStick* joy = world().find("Canvas")->get<JoyStick>();
    heard.push_back({step, !battle->OnlyOne && battle->Ending() && battle->Ending()->victory(), effects,
                     !joy || !joy->active()});
  }
  void OnStopSteering() { Note(VictoryStep::StopSteering); }
  void OnPlayerDances() { Note(VictoryStep::PlayerDances); }
  void OnVictoryEffect() { Note(VictoryStep::VictoryEffect); }
  void OnRemoveJoystick() { Note(VictoryStep::RemoveJoystick); }
  void OnRemoveClock() { Note(VictoryStep::RemoveClock); }
  void OnGameVictoryEnd() { Note(VictoryStep::GameVictoryEnd); }
  void OnPlayerVictoryEnd() { Note(VictoryStep::PlayerVictoryEnd); }
};

}  // namespace

TEST(Victory, RunsEveryConnectedStepOnceInTheWrittenOrderAndSkipsAListenerThatIsGone) {
  fixture::Battle b;
  fixture::Load(b, {.bots = 1, .physics = false});
  b.battle->VictoryParticle =
      make_template("VictoryEffect", [](World& w) -> GameObject& { return w.create_object("VictoryEffect"); });
  auto& listener = b.world.create_object("Listener").add<VictoryListener>();
  listener.Join(*b.battle);
  auto& gone = b.world.create_object("GoneListener").add<VictoryListener>();
  gone.Join(*b.battle);
  b.world.destroy(&gone.object());
  fixture::Run(b.world, 1.0f);  // the gone listener's object leaves at the end of the first frame
  ASSERT_TRUE(listener.heard.empty()) << "nothing before the victory";

  b.battle->Targets.pop_back();  // the last bot's own death removes its entry
  b.world.destroy(b.bots[0]);
  fixture::Run(b.world, 1.0f);

  using S = VictoryStep;
  const std::vector<S> order{S::StopSteering,   S::PlayerDances, S::VictoryEffect,   S::RemoveJoystick,
                             S::RemoveClock,    S::GameVictoryEnd, S::PlayerVictoryEnd};
  ASSERT_EQ(listener.heard.size(), order.size()) << "each step once, in one frame's victory";
  for (std::size_t i = 0; i < order.size(); ++i) {
    SCOPED_TRACE(i);
    const auto& h = listener.heard[i];
    EXPECT_EQ(h.step, order[i]);
    EXPECT_TRUE(h.decided) << "the decision comes before every step";
    // Each of the battle's own steps has run by the time a later listener of its step hears it.
    EXPECT_EQ(h.effects, h.step >= S::VictoryEffect ? 1 : 0);
    EXPECT_EQ(h.steering_gone, h.step >= S::RemoveJoystick);
  }
  EXPECT_EQ(recorded::Count(b.world, "board", "UpSort"), 1) << "the holder's layout step ran once too";
}

TEST(Victory, IsThePlayerTheSceneRegisteredWhateverTheNamesOfTheObjects) {
  const struct {
    const char* name;
    bool rename_the_player;  // the registered player's object is called something else
    bool alone_is_an_impostor;  // the entry left alone is an unregistered object named "Player"
    bool won;
  } cases[] = {
      {"the registered player alone", false, false, true},
      {"the registered player alone under another name", true, false, true},
      {"an unregistered object named Player alone", false, true, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    fixture::Battle b;
    fixture::Load(b, {.bots = 1, .physics = false});
    b.world.frame(0.02f);
    if (c.rename_the_player) b.player->object().set_name("Hero");
    if (c.alone_is_an_impostor) {
      b.player->object().set_name("Hero");
      b.bots[0]->set_name("Player");
      b.battle->Targets.erase(b.battle->Targets.begin());
    } else {
      b.battle->Targets.pop_back();
    }
    b.world.frame(0.02f);
    EXPECT_EQ(!b.battle->OnlyOne, c.won);
    EXPECT_EQ(b.battle->Ending().has_value(), c.won);
  }
}
