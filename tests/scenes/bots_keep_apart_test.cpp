// Bots walking the battle's floor steer round one another instead of through one another.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstdio>
#include <map>
#include <vector>

#include "app/game_services.h"
#include "battle/battle_outcome.h"
#include "battle/in_game_manager.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/navigation/nav_agent.h"

using namespace platform;

namespace {

struct Approach {
  float closest = 1e9f;  // the smallest distance between two bots' centres over their radii together
  float closest_walking = 1e9f;  // the same, between bots that both walked into where they stand
  int frames = 0;  // the battle's, from the scene's load
  int close_frames = 0;  // frames in which some pair stood closer than half their radii together
  int pressed_frames = 0;  // frames in which some pair's bodies pressed into each other
};

// Plays a seeded battle to its end (or the limit) and measures, after every frame, how near any two
// bots walking the floor stand, on the ground plane, against the room their two bodies take.
Approach PlayAndMeasure(std::uint64_t seed, int max_frames) {
  World world;
  world.random().reseed(seed);
  tilefall::install_game(world, {.window = false, .font_text = false});
  world.load_scene("SampleScene");
  Approach a;
  std::vector<const NavAgent*> bots;
  std::map<const NavAgent*, Vec3> last;  // where each bot stood a frame before
  bool walking = false;
  while (a.frames < max_frames && BattleOutcome(world).empty()) {
    world.frame(0.02f);
    ++a.frames;
    // Until a frame after "Go!" nobody has walked: bots the floor's edge took onto one corner
    // still wait there together.
    const bool started = walking;
    const InGameManager* battle = InGameManager::instance.in(world);
    walking = battle && battle->GameStart;
    if (!started) continue;
    bots.clear();
    world.for_each_component<NavAgent>([&](const NavAgent& agent) {
      if (agent.active() && agent.on_surface() && !agent.object().destroying()) bots.push_back(&agent);
    });
    // A shrink builds a smaller surface and puts each bot on its nearest point, which may be where
    // another stands (the crowd then pushes them apart): such a bot was put there, it did not walk.
    std::vector<bool> walked(bots.size());
    for (std::size_t i = 0; i < bots.size(); ++i) {
      const Vec3 now = bots[i]->transform().position();
      const auto it = last.find(bots[i]);
      walked[i] = it != last.end() && distance(it->second, now) <= 2 * bots[i]->speed * 0.02f;
    }
    last.clear();
    for (const NavAgent* bot : bots) last[bot] = bot->transform().position();
    bool close = false, pressed = false;
    for (std::size_t i = 0; i < bots.size(); ++i)
      for (std::size_t j = i + 1; j < bots.size(); ++j) {
        Vec3 d = bots[i]->transform().position() - bots[j]->transform().position();
        d.y = 0;
        const float ratio = d.length() / (bots[i]->radius + bots[j]->radius);
        a.closest = std::min(a.closest, ratio);
        if (walked[i] && walked[j]) a.closest_walking = std::min(a.closest_walking, ratio);
        close = close || ratio < 0.5f;
        pressed = pressed || ratio < 0.99f;
      }
    if (close) ++a.close_frames;
    if (pressed) ++a.pressed_frames;
  }
  return a;
}

}  // namespace

TEST(BotsKeepApart, NoTwoBotsWalkThroughEachOtherInSeededBattles) {
  set_log_quiet(true);
  for (const std::uint64_t seed : {2026ull, 7ull, 1001ull}) {
    const Approach a = PlayAndMeasure(seed, 60 * 50);
    std::printf("seed %llu: closest approach %.3f of the bodies' room (%.3f walking); of %d frames, %d pressed, %d "
                "closer than half\n",
                static_cast<unsigned long long>(seed), a.closest, a.closest_walking, a.frames, a.pressed_frames,
                a.close_frames);
    EXPECT_GT(a.frames, 100) << "seed " << seed;
    // Crowded moments may press two walking bodies into each other a little; never one through the
    // other, not even where a shrink put them.
    EXPECT_GE(a.closest_walking, 0.75f) << "seed " << seed;
    EXPECT_GE(a.closest, 0.5f) << "seed " << seed;
    EXPECT_EQ(a.close_frames, 0) << "seed " << seed;
  }
  set_log_quiet(false);
}
