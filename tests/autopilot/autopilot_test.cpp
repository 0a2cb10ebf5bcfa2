// The autopilot plays the battle scene through the joystick's pointer events, the same seed plays
// the same battle, and battles on threads give the same lines as one after another.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <string>
#include <system_error>
#include <thread>
#include <vector>

#include "app/game_services.h"
#include "autopilot/autopilot.h"
#include "autopilot/headless_battles.h"
#include "autopilot/replay.h"
#include "combatants/camera_look_at.h"
#include "combatants/joy_stick.h"
#include "combatants/pickup_notice.h"
#include "combatants/player_movement.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/ui/float_away.h"
#include "platform/ui/text.h"
#include "platform/ui/ui_system.h"
#include "scenes/sample_scene_values.h"

using namespace platform;

namespace {

// A world as the headless game makes it; `font_text` draws the interface's text with the fonts,
// as the game's headless runs do, which worlds on threads then share.
std::unique_ptr<World> Battle(std::uint64_t seed, bool font_text = false) {
  auto world = std::make_unique<World>();
  world->random().reseed(seed);
  tilefall::install_game(*world, {.window = false, .font_text = font_text});
  return world;
}

autopilot::BattlePlan Plan(const char* skill, double seconds) {
  autopilot::BattlePlan plan;
  plan.skill = autopilot::SkillNamed(skill);
  plan.frame_time = 0.02f;
  plan.limit_seconds = seconds;
  return plan;
}

struct Quiet {
  Quiet() { set_log_quiet(true); }
  ~Quiet() { set_log_quiet(false); }
};

}  // namespace

TEST(Autopilot, KnowsTheThreeSkillsAndNoOther) {
  for (const char* name : {"weak", "fair", "strong"}) {
    const auto skill = autopilot::SkillNamed(name);
    ASSERT_TRUE(skill) << name;
    EXPECT_EQ(skill->name, name);
  }
  EXPECT_LT(autopilot::SkillNamed("strong")->reaction, autopilot::SkillNamed("weak")->reaction);
  EXPECT_LT(autopilot::SkillNamed("strong")->aim_error, autopilot::SkillNamed("weak")->aim_error);
  for (const char* name : {"off", "Fair", "", "expert"}) EXPECT_FALSE(autopilot::SkillNamed(name)) << name;
}

TEST(Autopilot, SteersThePlayerWithPressesAndDragsOnTheJoystickArea) {
  Quiet quiet;
  auto world = Battle(5);
  ASSERT_TRUE(world->load_scene("SampleScene"));
  autopilot::Autopilot pilot(*autopilot::SkillNamed("fair"), 5);
  GameObject* player = world->find("Player");
  ASSERT_NE(player, nullptr);
  const Vec3 start = player->transform().position();
  int downs = 0, drags = 0, outside = 0;
  float walked = 0;
  Vec3 last = start;
  for (int i = 0; i < 10 * 50 && world->find("Player"); ++i) {
    pilot.Steer(*world);
    world->frame(0.02f);
    // What the input phase handled is what the pilot queued: touches, nothing else.
    GameObject* area = world->find_path("Canvas/JoyStickArea");
    ASSERT_NE(area, nullptr);
    for (const PointerEvent& e : world->input().pointer_events()) {
      downs += e.kind == PointerEvent::Kind::Down;
      drags += e.kind == PointerEvent::Kind::Drag;
      if (e.kind == PointerEvent::Kind::Down) {
        const auto placed = world->system<ui::UiSystem>()->placement(*area);
        ASSERT_TRUE(placed);
        outside += !placed->screen.contains(e.position);
      }
    }
    if (GameObject* p = world->find("Player")) {
      walked += distance(p->transform().position(), last);
      last = p->transform().position();
    }
  }
  EXPECT_GT(downs, 0) << "the thumb went down";
  EXPECT_GE(drags, downs) << "every press is dragged a way";
  EXPECT_EQ(outside, 0) << "every press lands on the joystick area";
  EXPECT_GT(walked, 5.0f) << "the player walked where the drags pointed";
}

TEST(Autopilot, NeverMovesBeforeTheBattleOpens) {
  Quiet quiet;
  auto world = Battle(5);
  ASSERT_TRUE(world->load_scene("SampleScene"));
  autopilot::Autopilot pilot(*autopilot::SkillNamed("strong"), 5);
  for (int i = 0; i < 60; ++i) {  // 1.2 s: the countdown shows "Ready" and then "Go!"
    pilot.Steer(*world);
    world->frame(0.02f);
    EXPECT_TRUE(world->input().pointer_events().empty()) << "frame " << i;
  }
}

// The stick goes with the player's death; the thumb's decisions still on their way (a reaction
// time behind) must not reach an area whose stick is gone.
TEST(Autopilot, LetsTheStickGoWithoutATouchOnceItIsGone) {
  Quiet quiet;
  auto world = Battle(5);
  ASSERT_TRUE(world->load_scene("SampleScene"));
  autopilot::Autopilot pilot(*autopilot::SkillNamed("weak"), 5);
  int downs = 0;
  for (int i = 0; i < 4 * 50 && downs == 0; ++i) {
    pilot.Steer(*world);
    world->frame(0.02f);
    for (const PointerEvent& e : world->input().pointer_events()) downs += e.kind == PointerEvent::Kind::Down;
  }
  ASSERT_GT(downs, 0) << "the thumb is on the stick";
  GameObject* canvas = world->find("Canvas");
  ASSERT_NE(canvas, nullptr);
  ASSERT_NE(canvas->get<JoyStick>(), nullptr);
  world->destroy(canvas->get<JoyStick>());  // as a death or a fall does
  for (int i = 0; i < 2 * 50; ++i) {
    pilot.Steer(*world);
    world->frame(0.02f);
    EXPECT_TRUE(world->input().pointer_events().empty()) << "frame " << i;
  }
}

// The recorded end of seed 2026's first 20 seconds with the fair autopilot. After an intended
// change to the battle or to the autopilot, check the printed result and copy the printed hash.
constexpr std::uint64_t kRecordedAutopilotHash = 0x092674a2cf47e0d3ull;

TEST(Autopilot, AShortSeededBattleEndsInTheRecordedState) {
  Quiet quiet;
  auto world = Battle(2026);
  const auto r = autopilot::PlayBattle(*world, 2026, Plan("fair", 20));
  const std::uint64_t hash = autopilot::BattleChecksum(*world);
  char hex[32];
  std::snprintf(hex, sizeof hex, "0x%016llxull", static_cast<unsigned long long>(hash));
  EXPECT_EQ(hash, kRecordedAutopilotHash) << "the battle now ends as " << autopilot::LineText(r) << "; its hash is " << hex;
  // The same seed plays the same battle again.
  auto again = Battle(2026);
  EXPECT_TRUE(autopilot::PlayBattle(*again, 2026, Plan("fair", 20)).SameBattle(r));
  EXPECT_EQ(autopilot::BattleChecksum(*again), hash);
}

TEST(HeadlessBattles, BattlesOnThreadsGiveTheSameLinesAsOneAfterAnother) {
  Quiet quiet;
  const auto plan = Plan("fair", 12);
  const autopilot::WorldMaker make = [](std::uint64_t seed) { return Battle(seed, true); };
  const auto serial = autopilot::PlayBattles(make, 40, 6, 1, plan);
  int told = 0;
  const auto parallel = autopilot::PlayBattles(make, 40, 6, 3, plan, [&](const autopilot::BattleResult&) { ++told; });
  ASSERT_EQ(serial.size(), 6u);
  ASSERT_EQ(parallel.size(), 6u);
  EXPECT_EQ(told, 6);
  for (std::size_t i = 0; i < serial.size(); ++i) {
    EXPECT_EQ(serial[i].seed, 40 + i);
    EXPECT_TRUE(serial[i].SameBattle(parallel[i])) << autopilot::LineText(serial[i]) << "\n" << autopilot::LineText(parallel[i]);
  }
}

TEST(HeadlessBattles, AThreadTheSystemRefusesStopsTheRunWithAnErrorInsteadOfAborting) {
  Quiet quiet;
  const auto plan = Plan("fair", 2);
  const autopilot::WorldMaker make = [](std::uint64_t seed) { return Battle(seed, true); };
  int started = 0;
  const autopilot::ThreadStarter second_refused = [&](std::function<void()> work) {
    if (++started == 2) throw std::system_error(std::make_error_code(std::errc::resource_unavailable_try_again));
    return std::thread(std::move(work));
  };
  int told = 0;
  std::string refused;
  const auto results =
      autopilot::PlayBattles(make, 40, 50, 3, plan, [&](const autopilot::BattleResult&) { ++told; }, &refused, second_refused);
  EXPECT_EQ(refused, "the system refused worker thread 2 of 3 (Resource temporarily unavailable)");
  EXPECT_EQ(started, 2) << "no thread is asked for after the refusal";
  EXPECT_LT(told, 50) << "the run stops rather than playing on";
  ASSERT_EQ(results.size(), 50u);

  // Without a place for the error, the refusal reaches the caller as the exception, once every
  // thread that started has been joined.
  started = 0;
  EXPECT_THROW(autopilot::PlayBattles(make, 40, 50, 3, plan, {}, nullptr, second_refused), std::system_error);
}

TEST(HeadlessBattles, TheSummaryCountsWinsPlacingsLengthsAndKills) {
  std::vector<autopilot::BattleResult> results = {
      {.seed = 1, .ending = BattleEndCause::Victory, .placing = 1, .kills = 4, .game_seconds = 60, .frames = 3000, .wall_ms = 100},
      {.seed = 2, .ending = BattleEndCause::ShotDown, .placing = 5, .kills = 1, .game_seconds = 30, .frames = 1500, .wall_ms = 50},
      {.seed = 3, .ending = BattleEndCause::Fell, .placing = 3, .kills = 0, .game_seconds = 40, .frames = 2000, .wall_ms = 50},
      {.seed = 4, .ending = std::nullopt, .placing = 2, .kills = 3, .game_seconds = 180, .frames = 9000, .wall_ms = 200},
  };
  const auto s = autopilot::Summarise(results, 0.2, 2);
  EXPECT_DOUBLE_EQ(s.win_rate, 0.25);
  EXPECT_DOUBLE_EQ(s.top_half_rate, 0.75);
  EXPECT_DOUBLE_EQ(s.mean_placing, 11.0 / 4);
  EXPECT_DOUBLE_EQ(s.median_seconds, 50);
  EXPECT_DOUBLE_EQ(s.kills_per_battle, 2);
  EXPECT_EQ(s.undecided, 1);
  EXPECT_DOUBLE_EQ(s.per_core, 4 / 0.4);
  EXPECT_DOUBLE_EQ(s.in_all, 4 / 0.2);
  EXPECT_EQ(autopilot::LineText(results[1]),
            "seed 2: Defeat (shot down) after 30.00 s of game time (1500 frames, 50 ms); the player killed 1 bot and placed 5 of 8.");
  EXPECT_EQ(autopilot::LineJson(results[0]),
            R"({"seed":1,"result":"Victory","placing":1,"kills":4,"game_seconds":60.0,"frames":3000,"wall_ms":100.0})");
}

// The player's own path: the thumb steers the player onto a pickup box, and the word of what the
// pickup did floats up over the player's own display, at the player's size, and is gone again.
TEST(Autopilot, APickupThePlayerIsSteeredOntoFloatsItsWordOverThePlayer) {
  Quiet quiet;
  constexpr std::uint64_t kSeed = 3;
  auto world = Battle(kSeed);
  ASSERT_TRUE(world->load_scene("SampleScene"));
  autopilot::Autopilot pilot(*autopilot::SkillNamed("strong"), kSeed);
  GameObject* player = world->find("Player");
  ASSERT_NE(player, nullptr);
  player->get<PlayerMovement>()->HealthCount = 1000;  // held up, so that it lives to reach a box
  CameraLookAt* own = player->get<PlayerMovement>()->cameraLookAt.get();
  ASSERT_NE(own, nullptr);
  auto* notice = own->object().get<PickupNotice>();
  ASSERT_NE(notice, nullptr);
  ui::FloatAway* word = notice->Word.get();
  ASSERT_NE(word, nullptr);
  const auto* label = word->object().get<ui::TextGraphic>();
  ASSERT_NE(label, nullptr);
  int frames = 0, touches = 0;
  for (; frames < 60 * 50 && !word->playing(); ++frames) {
    pilot.Steer(*world);
    world->frame(0.02f);
    touches += static_cast<int>(world->input().pointer_events().size());
  }
  std::printf("seed %llu: the player took its first pickup after %.2f s, steered by %d pointer events\n",
              static_cast<unsigned long long>(kSeed), frames * 0.02, touches);
  ASSERT_TRUE(word->playing()) << "the player takes a pickup within a minute";
  EXPECT_GT(touches, 0) << "steered there by the thumb";
  const std::vector<std::string> words{"Faster", "Multishot", "+1"};
  EXPECT_NE(std::find(words.begin(), words.end(), label->text), words.end()) << label->text;
  EXPECT_EQ(notice->WordsShown, 1);
  EXPECT_FLOAT_EQ(label->font_size, scenes::SampleSceneDefaults().overhead.wordFontSize);
  for (int i = 0; i < 100 && word->playing(); ++i) {
    pilot.Steer(*world);
    world->frame(0.02f);
  }
  EXPECT_FALSE(word->playing());
  EXPECT_FALSE(word->object().shown_self()) << "and then it is gone";
}
