// A headless battle that nobody watches plays exactly as one that somebody does.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "app/game_services.h"
#include "battle/battle_outcome.h"
#include "battle/in_game_manager.h"
#include "combatants/ai_movement.h"
#include "combatants/camera_look_at.h"
#include "combatants/off_screen_indicator.h"
#include "combatants/player_movement.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/mesh_renderer.h"
#include "results/kill_the_enemy.h"

using namespace platform;

namespace {

std::unique_ptr<World> Battle(std::uint64_t seed, bool watched) {
  auto world = std::make_unique<World>();
  world->random().reseed(seed);
  tilefall::install_game(*world, {.window = false, .font_text = false});
  world->set_watched(watched);
  world->load_scene("SampleScene");
  return world;
}

bool SameBits(Vec3 a, Vec3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }

// Every bit of a place, as hexadecimal floating point.
std::string Bits(Vec3 p) {
  char buf[128];
  std::snprintf(buf, sizeof buf, "%a %a %a", static_cast<double>(p.x), static_cast<double>(p.y), static_cast<double>(p.z));
  return buf;
}
bool SameBits(Quat a, Quat b) { return a.x == b.x && a.y == b.y && a.z == b.z && a.w == b.w; }

// What the battle's rules and the next random draw depend on: every combatant's place and health,
// the counters, and where the world's random sequence stands.
std::string State(World& world) {
  std::string s;
  if (const InGameManager* battle = InGameManager::instance.in(world))
    for (const auto& t : battle->Targets) {
      if (!t) {
        s += "gone;";
        continue;
      }
      const Vec3 p = t->position();
      int health = -1;
      if (auto* bot = t->object().get<AIMovement>()) health = bot->HealthCount;
      if (auto* player = t->object().get<PlayerMovement>()) health = player->HealthCount;
      s += t->object().name() + " " + Bits(p) + " " + std::to_string(health) + ";";
    }
  if (const KilltheEnemy* feed = KilltheEnemy::instance.in(world))
    s += "kills " + std::to_string(feed->KillCount) + " rank " + std::to_string(feed->RankCount) + ";";
  // A copy draws what the world's own generator would draw next, without moving it.
  Random next = world.random();
  s += "next draw " + std::to_string(next.range(0, 1 << 30));
  return s;
}

}  // namespace

TEST(UnwatchedBattle, PlaysTheSameBattleAndShowsTheSamePanelsArrowsAndColoursOnceWatched) {
  set_log_quiet(true);
  for (const std::uint64_t seed : {2026ull, 7ull}) {
    SCOPED_TRACE(seed);
    auto seen = Battle(seed, true);
    auto unseen = Battle(seed, false);
    int frame = 0;
    for (; frame < 45 * 50 && BattleOutcome(*seen).empty(); ++frame) {
      seen->frame(0.02f);
      unseen->frame(0.02f);
      ASSERT_EQ(State(*unseen), State(*seen)) << "frame " << frame;
    }
    EXPECT_EQ(BattleOutcome(*unseen), BattleOutcome(*seen));
    EXPECT_GT(frame, 200);

    // From the first frame somebody watches, every panel faces and every arrow stands as it
    // would have all along.
    unseen->set_watched(true);
    seen->frame(0.02f);
    unseen->frame(0.02f);
    std::vector<CameraLookAt*> panels_seen, panels_unseen;
    seen->for_each_component<CameraLookAt>([&](CameraLookAt& c) { panels_seen.push_back(&c); });
    unseen->for_each_component<CameraLookAt>([&](CameraLookAt& c) { panels_unseen.push_back(&c); });
    ASSERT_EQ(panels_unseen.size(), panels_seen.size());
    for (std::size_t i = 0; i < panels_seen.size(); ++i) {
      EXPECT_TRUE(SameBits(panels_unseen[i]->transform().rotation(), panels_seen[i]->transform().rotation())) << i;
      EXPECT_TRUE(SameBits(panels_unseen[i]->transform().position(), panels_seen[i]->transform().position())) << i;
    }
    std::vector<OffScreenIndicator*> arrows_seen, arrows_unseen;
    seen->for_each_component<OffScreenIndicator>([&](OffScreenIndicator& c) { arrows_seen.push_back(&c); });
    unseen->for_each_component<OffScreenIndicator>([&](OffScreenIndicator& c) { arrows_unseen.push_back(&c); });
    ASSERT_EQ(arrows_unseen.size(), arrows_seen.size());
    for (std::size_t i = 0; i < arrows_seen.size(); ++i) {
      EXPECT_EQ(arrows_unseen[i]->placement().off_screen, arrows_seen[i]->placement().off_screen) << i;
      EXPECT_EQ(arrows_unseen[i]->placement().position, arrows_seen[i]->placement().position) << i;
    }
    // And every mesh shows the colour it would have: blinking tiles and glowing pickups too.
    std::vector<const render::MeshRenderer*> meshes_seen, meshes_unseen;
    seen->for_each_component<render::MeshRenderer>([&](render::MeshRenderer& m) { meshes_seen.push_back(&m); });
    unseen->for_each_component<render::MeshRenderer>([&](render::MeshRenderer& m) { meshes_unseen.push_back(&m); });
    ASSERT_EQ(meshes_unseen.size(), meshes_seen.size());
    for (std::size_t i = 0; i < meshes_seen.size(); ++i)
      EXPECT_EQ(meshes_unseen[i]->material().color(), meshes_seen[i]->material().color())
          << meshes_seen[i]->object().path();
  }
  set_log_quiet(false);
}
