// Hits in the battle scene as it plays: shots fired from point-blank range.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <string>

#include "combatants/ai_movement.h"
#include "combatants/player_movement.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/navigation/nav_agent.h"
#include "platform/physics/colliders.h"
#include "scenes/sample_scene_values.h"
#include "tests/scenes/game_world.h"

using namespace platform;

namespace {

// How far the scene's bullet reaches from its middle: the unit sphere, 0.5 round, scaled.
float BulletRadius() {
  const scenes::SampleSceneValues values;
  return 0.5f * values.bulletLook.scale;
}

// How far a bullet's middle is from a combatant's upright axis.
float FromAxis(const GameObject& bullet, const GameObject& combatant) {
  const Vec3 b = bullet.transform().position(), c = combatant.transform().position();
  return std::hypot(b.x - c.x, b.z - c.z);
}

}  // namespace

TEST(SampleSceneHits, ABotStandingAgainstThePlayerAndThePlayerHitEachOtherWithEveryBullet) {
  // Screens of 60, 90 and 120 frames a second: most frames of the faster ones have no physics step.
  for (const int rate : {60, 90, 120}) {
    SCOPED_TRACE(testing::Message() << rate << " frames a second");
    scene_test::GameWorld g(11);
    ASSERT_TRUE(g.world.load_scene("SampleScene"));
    g.Run(1.6f);  // the countdown
    GameObject* player = g.world.find("Player");
    GameObject* bot = g.world.find("Bot1");
    ASSERT_TRUE(player && bot);
    auto* you = player->get<PlayerMovement>();
    auto* ai = bot->get<AIMovement>();
    // Only these two fire, and neither can die of it.
    for (int i = 2; i <= 7; ++i)
      if (GameObject* other = g.world.find("Bot" + std::to_string(i))) other->get<AIMovement>()->MultiShotCount = 0;
    you->HealthCount = 100;
    ai->HealthCount = 100;
    const float reach = player->get<CapsuleCollider>()->radius() + BulletRadius();

    // The bot stands just in front of the player's cannon, facing it: each one's muzzles are inside
    // the other's body, a little way from its edge.
    // What was already there, the first volleys included, by creation serial: a freed bullet's
    // address is soon another's.
    std::set<std::uint64_t> seen;
    for (auto& o : g.world.objects()) seen.insert(o->serial());
    int from_player = 0, from_bot = 0;
    for (int frame = 0; frame < 5 * rate; ++frame) {
      const Vec3 at = player->transform().position();
      Vec3 ahead = player->transform().forward();
      ahead.y = 0;
      ahead = ahead.normalized();
      bot->get<NavAgent>()->set_stopped(true);
      bot->transform().set_position(at + ahead * 1.35f);
      bot->transform().look_at(at);
      g.world.frame(1.0f / static_cast<float>(rate));
      for (auto& o : g.world.objects()) {
        if (o->destroying() || !seen.insert(o->serial()).second) continue;
        if (o->name() == "PlayerBullet") {
          ++from_player;
          EXPECT_LT(FromAxis(*o, *bot), reach) << "a player's bullet that starts clear of the bot";
        } else if (o->name() == "1") {
          ++from_bot;
          EXPECT_LT(FromAxis(*o, *player), reach) << "a bot's bullet that starts clear of the player";
        }
      }
    }
    EXPECT_GT(from_player, 5);
    EXPECT_GT(from_bot, 5);
    EXPECT_EQ(100 - ai->HealthCount, from_player) << "each of the player's bullets hits the bot once";
    EXPECT_EQ(100 - you->HealthCount, from_bot) << "each of the bot's bullets hits the player once";
  }
}

TEST(SampleSceneHits, EveryMuzzleStartsItsBulletClearOfItsOwnShooter) {
  scene_test::GameWorld g(11);
  ASSERT_TRUE(g.world.load_scene("SampleScene"));
  g.Run(0.1f);
  const float bullet = BulletRadius();  // the unit sphere scaled
  int checked = 0;
  for (GameObject* combatant : g.world.find_all_with_tag("Player")) {
    SCOPED_TRACE(combatant->name());
    const auto* body = combatant->get<CapsuleCollider>();
    ASSERT_NE(body, nullptr);
    const auto* you = combatant->get<PlayerMovement>();
    const auto* ai = combatant->get<AIMovement>();
    ASSERT_TRUE(you || ai);
    for (const auto& muzzle : you ? you->BulletTransform : ai->BulletTransform) {
      ASSERT_TRUE(muzzle);
      // A volley puts its bullet at the muzzle, at the height of 1.
      const Vec3 m = muzzle->position(), c = combatant->transform().position();
      EXPECT_GT(std::hypot(m.x - c.x, m.z - c.z), body->radius() + bullet);
      ++checked;
    }
  }
  EXPECT_EQ(checked, 8 * (1 + PlayerMovement::kPickupMuzzles));
}
