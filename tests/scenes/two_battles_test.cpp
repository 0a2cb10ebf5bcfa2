// Two battles in one process, stepped frame by frame in turn, stay independent.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "app/game_services.h"
#include "battle/in_game_manager.h"
#include "combatants/ai_movement.h"
#include "combatants/joy_stick.h"
#include "combatants/player_movement.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

using namespace platform;

namespace {

// Reseeds before installing the game and loading the scene, so random draws made from this world
// during either step already follow the seed. The result of the load is not checked here.
std::unique_ptr<World> Battle(std::uint64_t seed) {
  auto world = std::make_unique<World>();
  world->random().reseed(seed);
  tilefall::install_game(*world, {.window = false, .font_text = false});
  world->load_scene("SampleScene");
  return world;
}

// Where every registered combatant of a world stands.
std::vector<Vec3> Positions(const World& world) {
  // Stays empty when the world has no InGameManager. Empty handles are skipped, so an index here
  // can differ from the one in Targets.
  std::vector<Vec3> out;
  if (InGameManager* battle = InGameManager::instance.in(world))
    for (auto& t : battle->Targets)
      if (t) out.push_back(t->position());
  return out;
}

}  // namespace

TEST(TwoBattles, InterleavedFramesNeitherSeesTheOthersObjects) {
  auto a = Battle(11);
  auto b = Battle(12);
  InGameManager* state_a = InGameManager::instance.in(*a);
  InGameManager* state_b = InGameManager::instance.in(*b);
  ASSERT_NE(state_a, nullptr);
  ASSERT_NE(state_b, nullptr);
  EXPECT_NE(state_a, state_b);
  for (auto& t : state_a->Targets) EXPECT_EQ(&t->object().world(), a.get());
  for (auto& t : state_b->Targets) EXPECT_EQ(&t->object().world(), b.get());

  // Open both battles, then steer only a's player.
  for (int i = 0; i < 130; ++i) {
    // 130 frames of 0.02 s give each battle 2.6 s, by which time GameStart must be set in both.
    a->frame(0.02f);
    b->frame(0.02f);
  }
  ASSERT_TRUE(state_a->GameStart);
  ASSERT_TRUE(state_b->GameStart);
  JoyStick* joy_a = JoyStick::instance.in(*a);
  ASSERT_NE(joy_a, nullptr);
  EXPECT_NE(joy_a, JoyStick::instance.in(*b));
  a->run_between_frames([&] {
    // A drag from x 540 to 840 at the same height points purely right, hence the expected joyVec.x
    // above 0.9.
    joy_a->PointDown({540, 600});
    joy_a->Drag({840, 600});
  });
  for (int i = 0; i < 25; ++i) {
    a->frame(0.02f);
    b->frame(0.02f);
  }
  EXPECT_GT(PlayerMovement::instance.in(*a)->transform().position().x, 1.0f) << "a's player went right";
  EXPECT_GT(joy_a->joyVec.x, 0.9f);
  EXPECT_EQ(JoyStick::instance.in(*b)->joyVec, Vec3::zero()) << "b's joystick heard nothing";

  // Every bot's tile list holds only its own world's tiles.
  for (auto* world : {a.get(), b.get()}) {
    for (auto& t : InGameManager::instance.in(*world)->Targets) {
      auto* bot = t ? t->object().get<AIMovement>() : nullptr;
      // Empty handles and combatants without an AIMovement have no tile list to check.
      if (!bot) continue;
      for (auto& tile : bot->Map) {
        ASSERT_TRUE(tile);
        EXPECT_EQ(&tile->object().world(), world);
      }
    }
  }
}

TEST(TwoBattles, ABattleSteppedBesideAnotherEndsAsItDoesAlone) {
  auto alone = Battle(21);
  for (int i = 0; i < 600; ++i) alone->frame(0.02f);
  // Positions are copied out as plain values, so they outlast the world that is reset next. The
  // 600 frames cover 12 s of battle.
  const std::vector<Vec3> expected = Positions(*alone);
  alone.reset();

  auto a = Battle(21);
  // Another seed makes b play differently, so state leaking between the worlds could push a off
  // the lone run.
  auto b = Battle(22);
  for (int i = 0; i < 600; ++i) {
    a->frame(0.02f);
    b->frame(0.02f);
  }
  const std::vector<Vec3> got = Positions(*a);
  // Guards the indexing below, and also fails if a different number of combatants is left.
  ASSERT_EQ(got.size(), expected.size());
  for (std::size_t i = 0; i < got.size(); ++i) {
    EXPECT_NEAR(got[i].x, expected[i].x, 1e-5f) << "combatant " << i;
    EXPECT_NEAR(got[i].z, expected[i].z, 1e-5f) << "combatant " << i;
  }
}
