#include <gtest/gtest.h>

#include <algorithm>

#include "battle/game_manager.h"
#include "battle/names_monobehaviour.h"
#include "platform/core/log.h"
#include "platform/core/settings.h"
#include "platform/core/world.h"

using namespace platform;

namespace {

// Registers two scenes with the same content, so that loading the second brings a rival profile
// into a world that already has one. slots is captured by value because the builders run after
// this function has returned.
void AddProfileScene(World& world, std::size_t slots) {
  world.register_scene("WithProfile", [slots](World& w) {
    auto& profile = w.create_object("GameManager").add<GameManager>();
    profile.AINames.assign(slots, "");
  });
  world.register_scene("Other", [slots](World& w) {
    auto& profile = w.create_object("GameManager").add<GameManager>();
    profile.AINames.assign(slots, "");
  });
}

}  // namespace

TEST(GameManager, FirstStartHasTheDefaultProfile) {
  World world;
  AddProfileScene(world, 7);
  world.load_scene("WithProfile");
  world.frame(0.02f);
  GameManager* p = GameManager::instance.in(world);
  ASSERT_NE(p, nullptr);
  EXPECT_EQ(p->PlayerName, "Player");
  EXPECT_EQ(p->Level, 0);
  EXPECT_EQ(p->SoundCheck, 0);
  EXPECT_EQ(p->VibeCheck, 0);
  EXPECT_FALSE(p->GetExp);
  EXPECT_FALSE(p->DieCheck);
  EXPECT_FALSE(p->GameClearCheck);
}

TEST(GameManager, LoadsTheStoredValuesAndTurnsAnEmptyNameIntoPlayer) {
  struct Case {
    const char* stored;
    const char* expected;
  };
  // A longer name is cut to the field's twelve characters, never leaving the spaces before the cut.
  for (Case c : {Case{"Mira", "Mira"}, Case{"", "Player"}, Case{"Hello World Again", "Hello World"},
                 Case{"Ada Lovelace!", "Ada Lovelace"}, Case{"             x", "Player"}}) {
    World world;
    world.settings().set_string("PlayerName", c.stored);
    world.settings().set_int("Level", 4);
    world.settings().set_int("SoundCheck", 1);
    world.settings().set_int("VibeCheck", 1);
    AddProfileScene(world, 0);
    world.load_scene("WithProfile");
    GameManager* p = GameManager::instance.in(world);
    ASSERT_NE(p, nullptr);
    EXPECT_EQ(p->PlayerName, c.expected);
    EXPECT_EQ(p->Level, 4);
    EXPECT_EQ(p->SoundCheck, 1);
    EXPECT_EQ(p->VibeCheck, 1);
  }
}

TEST(GameManager, AStoredLevelOutsideTheLevelsReadsAsTheFirstWithOneLogLine) {
  struct Case {
    int stored, expected, lines;
  };
  const Case cases[] = {{0, 0, 0}, {GameManager::kMaxLevel, GameManager::kMaxLevel, 0}, {GameManager::kMaxLevel + 1, 0, 1},
                        {2147483647, 0, 1}, {-1, 0, 1}, {-2147483647 - 1, 0, 1}};
  for (const Case& c : cases) {
    World world;
    world.settings().set_int("Level", c.stored);
    AddProfileScene(world, 0);
    int lines = 0;
    const int id = platform::add_log_listener([&](platform::LogLevel, std::string_view) { ++lines; });
    platform::set_log_quiet(true);
    world.load_scene("WithProfile");
    platform::set_log_quiet(false);
    platform::remove_log_listener(id);
    ASSERT_NE(GameManager::instance.in(world), nullptr);
    EXPECT_EQ(GameManager::instance.in(world)->Level, c.expected) << c.stored;
    EXPECT_EQ(lines, c.lines) << c.stored;
  }
}

TEST(GameManager, FillsEveryNicknameSlotFromTheRosterBeforeItsFirstFrame) {
  World world;
  world.random().reseed(11);
  AddProfileScene(world, 200);
  world.load_scene("WithProfile");
  world.frame(0.02f);
  const auto& roster = NamesMonobehaviour::names;
  for (const std::string& n : GameManager::instance.in(world)->AINames)
    EXPECT_NE(std::find(roster.begin(), roster.end(), n), roster.end()) << "'" << n << "'";
  // 200 draws from 294 names: repeats are expected and allowed.
  auto sorted = GameManager::instance.in(world)->AINames;
  std::sort(sorted.begin(), sorted.end());
  EXPECT_LT(std::unique(sorted.begin(), sorted.end()) - sorted.begin(), 200);
}

TEST(GameManager, ASecondProfileDestroysItselfAndChangesNothing) {
  World world;
  AddProfileScene(world, 7);
  world.load_scene("WithProfile");
  world.frame(0.02f);
  GameManager* first = GameManager::instance.in(world);
  ASSERT_NE(first, nullptr);
  const auto names = first->AINames;
  first->PlayerName = "Typed";
  world.settings().set_string("PlayerName", "Stored later");
  world.settings().set_int("Level", 9);

  world.load_scene("Other");
  world.frame(0.02f);
  world.frame(0.02f);
  EXPECT_EQ(GameManager::instance.in(world), first) << "the first profile survived the load";
  EXPECT_EQ(first->PlayerName, "Typed");
  EXPECT_EQ(first->Level, 0);
  EXPECT_EQ(first->AINames, names);
  int profiles = 0;
  for (auto& o : world.objects())
    if (o->get<GameManager>()) ++profiles;
  EXPECT_EQ(profiles, 1) << "the copy in the second scene is gone";
}
