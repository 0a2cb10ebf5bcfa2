#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <vector>

#include "scene_fixture.h"

using namespace tilefall_test;

namespace {

// The same small arena twice: one world finds the surfaces a splat reaches through the render
// system's index, the other (with no render system) asks every surface of the world in turn.
struct Arena {
  World world;
  std::vector<GameObject*> tiles;
  GameObject* combatant = nullptr;

  explicit Arena(bool indexed) {
    if (indexed) world.add_system<RenderSystem>();
    for (int z = 0; z < 4; ++z)
      for (int x = 0; x < 4; ++x) tiles.push_back(&make_tile(world, {x * 1.0f - 1.5f, 0, z * 1.0f - 1.5f}));
    combatant = &make_combatant(world, {0.5f, 0, 0.5f}, {0.9f, 0.2f, 0.2f});
  }

  // Every surface's paint, in creation order, and the texels painted in all.
  std::vector<std::vector<std::uint8_t>> paint(int& painted) {
    std::vector<std::vector<std::uint8_t>> out;
    painted = 0;
    for (auto& o : world.objects())
      if (auto* s = o->get<PaintSurface>()) {
        painted += s->painted_texels();
        out.push_back(s->painted_texels() > 0 ? world.textures().image(s->texture()).rgba : std::vector<std::uint8_t>{});
      }
    return out;
  }
};

// Stamps the same seeded splats in both worlds and checks they coloured the same surfaces alike.
// The splats are all placed first, so that `between` (run halfway, inside the same frame) is the
// only change the index has to notice.
template <class F>
void stamp_both(Arena& indexed, Arena& scanned, std::uint32_t seed, int count, F&& between) {
  std::mt19937 random(seed);
  std::uniform_real_distribution<float> across(-2.5f, 2.5f), up(-0.3f, 2.2f), size(2, 14);
  Arena* both[2] = {&indexed, &scanned};
  std::vector<PaintDecal*> decals[2];
  for (int i = 0; i < count; ++i) {
    const Vec3 at{across(random), up(random), across(random)};
    const Vec3 scale{size(random), size(random), size(random)};
    for (int w = 0; w < 2; ++w) {
      GameObject& o = both[w]->world.create_object("Splat");
      o.transform().set_position(at);
      auto& d = o.add<PaintDecal>();
      d.color = Color{0.1f + 0.02f * static_cast<float>(i % 40), 0.5f, 0.3f};
      d.scale = scale;
      decals[w].push_back(&d);
    }
  }
  for (int i = 0; i < count; ++i) {
    if (i == count / 2)
      for (Arena* a : both) between(*a);
    const int surfaces = decals[0][static_cast<std::size_t>(i)]->stamp();
    EXPECT_EQ(surfaces, decals[1][static_cast<std::size_t>(i)]->stamp()) << "splat " << i;
  }
  for (int w = 0; w < 2; ++w) {
    for (PaintDecal* d : decals[w]) both[w]->world.destroy(&d->object());
    both[w]->world.frame(1.0f / 60);
  }
  int painted[2] = {0, 0};
  EXPECT_EQ(indexed.paint(painted[0]), scanned.paint(painted[1]));
  EXPECT_EQ(painted[0], painted[1]);
  EXPECT_GT(painted[0], 0);  // the splats did paint
}

void stamp_both(Arena& indexed, Arena& scanned, std::uint32_t seed, int count) {
  stamp_both(indexed, scanned, seed, count, [](Arena&) {});
}

}  // namespace

TEST(PaintIndex, ASplatPaintsExactlyWhatAScanOfEverySurfacePaints) {
  Arena indexed(true), scanned(false);
  stamp_both(indexed, scanned, 1, 60);
}

TEST(PaintIndex, ASurfaceThatMovedAfterItWasIndexedIsPaintedWhereItIsNow) {
  Arena indexed(true), scanned(false);
  stamp_both(indexed, scanned, 2, 20);
  const int body_before = indexed.combatant->child(1)->get<PaintSurface>()->painted_texels();
  stamp_both(indexed, scanned, 3, 80, [](Arena& a) {
    a.combatant->transform().set_position({-1.5f, 0, -1.2f});  // the body moves with its parent
    a.tiles[15]->transform().set_position({0.2f, -0.6f, 0.1f});
    a.tiles[15]->transform().set_local_euler_angles({30, 10, 0});
  });
  // Paint reached the body at its new place, where nothing of the old one lies.
  EXPECT_GT(indexed.combatant->child(1)->get<PaintSurface>()->painted_texels(), body_before);
}

TEST(PaintIndex, ASurfaceHiddenMovedAndShownAgainIsPaintedWhereItIsNow) {
  Arena indexed(true), scanned(false);
  stamp_both(indexed, scanned, 4, 20, [](Arena& a) { a.tiles[5]->set_shown(false); });
  stamp_both(indexed, scanned, 5, 20, [](Arena& a) { a.tiles[5]->transform().set_position({2.2f, 0.5f, 2.2f}); });
  stamp_both(indexed, scanned, 6, 60, [](Arena& a) { a.tiles[5]->set_shown(true); });
}

TEST(PaintIndex, ADestroyedSurfaceIsNeverAskedAgain) {
  Arena indexed(true), scanned(false);
  stamp_both(indexed, scanned, 7, 20);
  for (Arena* a : {&indexed, &scanned}) {
    a->world.destroy(a->tiles[6]);
    a->world.destroy(a->combatant);
    a->world.frame(1.0f / 60);
  }
  stamp_both(indexed, scanned, 8, 60);
  // Surfaces added after others went are found too, after them.
  for (Arena* a : {&indexed, &scanned}) make_tile(a->world, {0.1f, 0.3f, -0.4f});
  stamp_both(indexed, scanned, 9, 60);
}

TEST(PaintIndex, ASplatAsksOnlyTheSurfacesNearIt) {
  Arena indexed(true);
  auto* render = indexed.world.system<RenderSystem>();
  GameObject& o = indexed.world.create_object("Splat");
  o.transform().set_position({-1.5f, 0.05f, -1.5f});  // over the corner tile alone
  o.add<PaintDecal>().scale = {3, 3, 3};
  EXPECT_EQ(o.get<PaintDecal>()->stamp(), 1);
  EXPECT_EQ(render->paint_index().queries(), 1u);
  EXPECT_LE(render->paint_index().found(), 4u);  // of 17 surfaces
  EXPECT_GE(render->paint_index().found(), 1u);
}
