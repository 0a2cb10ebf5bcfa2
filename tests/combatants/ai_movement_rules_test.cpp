#include <gtest/gtest.h>

#include <set>

#include "battle/game_manager.h"
#include "combatants/ai_movement.h"
#include "platform/core/random.h"
#include "platform/core/world.h"

using namespace platform;

TEST(BotLevels, AreOneAboveOrOneBelowThePlayerAndNeverNegative) {
  struct Case { int player; std::set<int> shown; };
  // A level set past the top (or below the bottom) by an edited file or a tool draws within the
  // levels there are, without overflowing.
  const Case cases[] = {{0, {1, 2}},
                        {1, {1, 3}},
                        {4, {4, 6}},
                        {2147483647, {GameManager::kMaxLevel + 2}},
                        {-2147483647 - 1, {1}},
                        {GameManager::kMaxLevel, {GameManager::kMaxLevel, GameManager::kMaxLevel + 2}}};
  for (const Case& c : cases) {
    Random random(42);
    std::set<int> seen;
    for (int i = 0; i < 200; ++i) seen.insert(AIMovement::DrawLevel(random, c.player) + 1);
    EXPECT_EQ(seen, c.shown) << "player level " << c.player;
  }
}

TEST(BotHeadings, RunFrom0To179WholeDegrees) {
  Random random(3);
  std::set<int> seen;
  for (int i = 0; i < 5000; ++i) seen.insert(AIMovement::DrawHeading(random));
  EXPECT_EQ(*seen.begin(), 0);
  EXPECT_EQ(*seen.rbegin(), 179);
  EXPECT_EQ(seen.size(), 180u);
}

namespace {

struct Destinations : ::testing::Test {
  World world;
  std::vector<Handle<Transform>> tiles, targets;
  Handle<Transform> Add(std::vector<Handle<Transform>>& list, Vec3 p) {
    auto& o = world.create_object("Thing");
    o.transform().set_position(p);
    list.emplace_back(&o.transform());
    return list.back();
  }
  Vec3 Pick() { return AIMovement::PickDestination(world.random(), tiles, targets, {9, 9, 9}); }
};

}  // namespace

TEST_F(Destinations, ComeFromTheBotsTilesWhileMoreThanThreeAreRegistered) {
  for (int i = 0; i < 4; ++i) Add(targets, {100.0f + i, 0, 200.0f + i});
  for (int i = 0; i < 5; ++i) Add(tiles, {float(i), 2, float(-i)});
  std::set<int> seen;
  for (int k = 0; k < 300; ++k) {
    const Vec3 p = Pick();
    EXPECT_FLOAT_EQ(p.y, 0.3f);
    EXPECT_FLOAT_EQ(p.z, -p.x) << "x and z come from the same tile";
    seen.insert(static_cast<int>(p.x));
  }
  EXPECT_EQ(seen, (std::set<int>{0, 1, 2, 3, 4}));
}

TEST_F(Destinations, ComeFromRegisteredPositionsOnceThreeAreLeftNeverTheLastEntry) {
  Add(targets, {1, 5, 10});   // the player
  Add(targets, {2, 5, 20});
  Add(targets, {3, 5, 30});   // the last entry: never drawn
  Add(tiles, {50, 0, 50});
  std::set<std::pair<float, float>> seen;
  for (int k = 0; k < 300; ++k) {
    const Vec3 p = Pick();
    EXPECT_FLOAT_EQ(p.y, 0.3f);
    seen.insert({p.x, p.z});
  }
  // x and z are drawn apart, so every mix of the first two entries turns up.
  EXPECT_EQ(seen, (std::set<std::pair<float, float>>{{1, 10}, {1, 20}, {2, 10}, {2, 20}}));
}

TEST_F(Destinations, WithOnlyThePlayerAndOneBotAreThePlayersPositionAtHeightPointThree) {
  Handle<Transform> player = Add(targets, {4, 1.7f, -6});
  Add(targets, {0, 0, 0});
  EXPECT_EQ(Pick(), (Vec3{4, 0.3f, -6}));
  player->set_position({-8, 0, 2});  // the player has moved: the next pick follows
  EXPECT_EQ(Pick(), (Vec3{-8, 0.3f, 2}));
}

TEST_F(Destinations, KeepTheBotWhereItIsWhenNothingCanBeDrawn) {
  // More than three registered but no tiles left; an empty registry; an entry already gone.
  for (int i = 0; i < 4; ++i) Add(targets, {1, 0, 1});
  EXPECT_EQ(Pick(), (Vec3{9, 0.3f, 9}));
  targets.clear();
  EXPECT_EQ(Pick(), (Vec3{9, 0.3f, 9}));
  targets.emplace_back();  // a registered object destroyed at the player's defeat
  targets.emplace_back();
  EXPECT_EQ(Pick(), (Vec3{9, 0.3f, 9}));
}
