// Bots that join the battle scene after it has started, as the stress benchmark adds them.
#include <gtest/gtest.h>

#include <cstdint>

#include "arena/battle_maps.h"
#include "battle/in_game_manager.h"
#include "combatants/ai_movement.h"
#include "combatants/player_movement.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/navigation/navigation_system.h"
#include "scenes/sample_scene_arena.h"
#include "scenes/sample_scene_values.h"
#include "tests/scenes/game_world.h"

using namespace platform;

namespace {

// Paths asked for over eight seconds of frames of 1/60 s once `extra` bots have joined.
std::uint64_t PathsAskedFor(int extra) {
  scene_test::GameWorld g(7);
  EXPECT_TRUE(g.world.load_scene("SampleScene"));
  g.Run(0.1f);
  const scenes::SampleSceneValues v;
  const TemplateRef bullet = g.world.find("Player")->get<PlayerMovement>()->BulletObj;
  for (int k = 0; k < extra; ++k) {
    const Vec3 at = Quat::euler(0, 45.0f * static_cast<float>(k), 0) * Vec3{0, 0, 4};
    scenes::join_battle(g.world, 1 + k % v.botCount, at, v, bullet);
  }
  for (auto& o : g.world.objects())
    if (auto* bot = o->get<AIMovement>()) bot->HealthCount = 1000;  // nobody leaves
  g.world.find("Player")->get<PlayerMovement>()->HealthCount = 1000;
  const std::uint64_t before = g.world.system<NavigationSystem>()->path_requests();
  for (int f = 0; f < 8 * 60; ++f) g.world.frame(1.0f / 60.0f);
  return g.world.system<NavigationSystem>()->path_requests() - before;
}

}  // namespace

TEST(JoinBattle, ABotThatJoinsLateIsRegisteredAndGetsItsOwnCopyOfTheStandingTiles) {
  scene_test::GameWorld g(7);
  ASSERT_TRUE(g.world.load_scene("SampleScene"));
  g.Run(0.1f);
  const BattleMaps& arena = *g.world.find("Map")->get<BattleMaps>();
  const std::size_t registered = InGameManager::instance.in(g.world)->Targets.size();
  const scenes::SampleSceneValues values;
  GameObject& bot = scenes::join_battle(g.world, 3, {0, 0, 4}, values);
  ASSERT_EQ(InGameManager::instance.in(g.world)->Targets.size(), registered + 1);
  EXPECT_EQ(InGameManager::instance.in(g.world)->Targets.back().get(), &bot.transform());
  auto& tiles = bot.get<AIMovement>()->Map;
  ASSERT_FALSE(arena.Maps.empty());
  EXPECT_EQ(tiles.size(), arena.Maps.size());
  tiles.pop_back();
  EXPECT_NE(tiles.size(), arena.Maps.size()) << "its own copy";
}

TEST(JoinBattle, BotsThatJoinLateWanderAsTheScenesBotsDoInsteadOfAskingForAPathEveryFrame) {
  const std::uint64_t scene_only = PathsAskedFor(0);
  const std::uint64_t with_eight_more = PathsAskedFor(8);
  ASSERT_GT(scene_only, 0u);
  // Seven bots of the scene and eight more: about twice the paths, far from one a frame per bot.
  EXPECT_LT(with_eight_more, 4 * scene_only) << "the scene's seven bots asked for " << scene_only;
  EXPECT_LT(with_eight_more, 8u * 60u) << "eight seconds of frames, fifteen bots";
}
