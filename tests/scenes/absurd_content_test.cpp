// The battle scene with content gone wrong: every paint decal given a reach too small to invert
// and every rain drop a sphere as wide as the float range. The battle plays on, no place becomes a
// NaN, and each object that cannot paint or collide says so once.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "app/game_services.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/colliders.h"
#include "platform/render/paint.h"

using namespace platform;

namespace {

TEST(AbsurdContent, DecalsAndDropsOfNoSoundSizeLeaveTheBattlePlayingAndSayItOncePerObject) {
  World world;
  set_log_quiet(true);
  int lines = 0;
  const int id = add_log_listener([&](LogLevel level, std::string_view t) {
    if (level == LogLevel::Warning && (t.starts_with("paint:") || t.starts_with("physics:"))) ++lines;
  });
  world.random().reseed(3);
  tilefall::install_game(world, {.window = false, .font_text = false});
  world.load_scene("SampleScene");
  // Each spoiled object once, by its place in the world's creation order: a freed object's address
  // is soon another's.
  std::set<std::uint64_t> spoiled;
  for (int frame = 0; frame < 15 * 50; ++frame) {
    for (auto& o : world.objects()) {
      if (o->destroying()) continue;
      if (auto* decal = o->get<render::PaintDecal>(); decal && decal->scale.x != 1e-40f) {
        decal->scale = {1e-40f, 1e-40f, 1e-40f};
        spoiled.insert(o->serial());
      }
      if (o->name() == "RainDrop")
        if (auto* sphere = o->get<SphereCollider>(); sphere && sphere->radius() != 3.4e38f) {
          sphere->set_radius(3.4e38f);
          spoiled.insert(o->serial());
        }
    }
    world.frame(0.02f);
  }
  remove_log_listener(id);
  set_log_quiet(false);
  EXPECT_FALSE(spoiled.empty()) << "the scene has decals and drops to spoil";
  EXPECT_EQ(world.time().frame(), 15u * 50u) << "the battle played every frame";
  for (auto& o : world.objects()) {
    const Vec3 p = o->transform().position();
    EXPECT_TRUE(std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z)) << o->name();
  }
  // Each spoiled object says so at most once, whichever way it came to paint or collide.
  EXPECT_GT(lines, 0);
  EXPECT_LE(lines, static_cast<int>(2 * spoiled.size()));
}

}  // namespace
