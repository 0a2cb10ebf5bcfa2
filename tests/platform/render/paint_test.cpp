#include <gtest/gtest.h>

#include <random>

#include "platform/core/contact.h"
#include "scene_fixture.h"

using namespace tilefall_test;

namespace {

constexpr Color kGreen{0.1f, 0.8f, 0.2f};

GameObject& make_decal(World& world, Vec3 at, Color color, Vec3 scale = {6, 6, 6}) {
  GameObject& o = world.create_object("Bullet");
  o.transform().set_position(at);
  auto& d = o.add<PaintDecal>();
  d.color = color;
  d.scale = scale;
  return o;
}

struct Fixture {
  World world;
  Fixture() { world.add_system<RenderSystem>(); }
};

}  // namespace

TEST(Paint, DecalMarksTheFloorUnderItInItsColourAndNowhereElse) {
  Fixture f;
  GameObject& floor = make_floor(f.world);
  GameObject& bullet = make_decal(f.world, {2, 0.1f, 1}, kGreen);
  EXPECT_EQ(bullet.get<PaintDecal>()->stamp(), 1);

  auto* surface = floor.get<PaintSurface>();
  const auto centre = surface->paint_at({2, 0, 1});
  ASSERT_TRUE(centre.has_value());
  EXPECT_NEAR(centre->g, kGreen.g, 0.01f);
  EXPECT_NEAR(centre->r, kGreen.r, 0.01f);
  EXPECT_FALSE(surface->paint_at({-2, 0, -2}).has_value());
  EXPECT_FALSE(surface->paint_at({2, 0, 2}).has_value());  // 1 unit away, outside a 0.3 reach
  EXPECT_TRUE(paint_at(f.world, {2, 0, 1}).has_value());
}

TEST(Paint, DecalReachesOnlySurfacesWithinItsScale) {
  struct Case {
    float height;      // of the decal above the floor's top
    Vec3 scale;
    bool paints;
  };
  const Case cases[] = {
      {0.0f, {3, 3, 3}, true},    // touching the floor
      {0.12f, {3, 3, 3}, true},   // within half of 0.3
      {0.5f, {3, 3, 3}, false},   // too high for a small decal
      {0.5f, {3, 12, 3}, true},   // a tall decal reaches down further
      {-0.1f, {3, 3, 3}, true},   // slightly sunk into the floor
  };
  for (const Case& c : cases) {
    Fixture f;
    GameObject& floor = make_floor(f.world);
    make_decal(f.world, {0, c.height, 0}, kGreen, c.scale).get<PaintDecal>()->stamp();
    EXPECT_EQ(floor.get<PaintSurface>()->paint_at({0, 0, 0}).has_value(), c.paints)
        << "height " << c.height << " scale y " << c.scale.y;
  }
}

TEST(Paint, DecalMarksEveryTileItTouches) {
  Fixture f;
  GameObject& left = make_tile(f.world, {0, 0, 0});
  GameObject& right = make_tile(f.world, {1, 0, 0});
  GameObject& far = make_tile(f.world, {4, 0, 0});
  auto& decal = *make_decal(f.world, {0.5f, 0.05f, 0}, kGreen, {8, 4, 8}).get<PaintDecal>();
  EXPECT_EQ(decal.stamp(), 2);
  EXPECT_TRUE(left.get<PaintSurface>()->paint_at({0.4f, 0, 0}).has_value());
  EXPECT_TRUE(right.get<PaintSurface>()->paint_at({0.6f, 0, 0}).has_value());
  EXPECT_EQ(far.get<PaintSurface>()->painted_texels(), 0);
}

TEST(Paint, LaterPaintCoversEarlierPaint) {
  Fixture f;
  GameObject& floor = make_floor(f.world);
  make_decal(f.world, {0, 0, 0}, kGreen).get<PaintDecal>()->stamp();
  make_decal(f.world, {0, 0, 0}, Color{0.9f, 0.1f, 0.1f}).get<PaintDecal>()->stamp();
  const auto c = floor.get<PaintSurface>()->paint_at({0, 0, 0});
  ASSERT_TRUE(c.has_value());
  EXPECT_GT(c->r, 0.8f);
}

TEST(Paint, DecalStampsWhenItsObjectTouchesSomething) {
  Fixture f;
  GameObject& floor = make_floor(f.world);
  GameObject& drop = make_decal(f.world, {1, 0.05f, -1}, kGreen);
  f.world.frame(1.0f / 60);
  Contact contact;
  contact.other = &floor;
  contact.other_handle = &floor;
  f.world.send_contact(drop, contact);
  EXPECT_TRUE(floor.get<PaintSurface>()->paint_at({1, 0, -1}).has_value());

  drop.get<PaintDecal>()->stamp_on_contact = false;
  drop.transform().set_position({-1, 0.05f, 1});
  f.world.send_contact(drop, contact);
  EXPECT_FALSE(floor.get<PaintSurface>()->paint_at({-1, 0, 1}).has_value());
}

TEST(Paint, DecalOnAPaintableObjectDoesNotPaintItself) {
  Fixture f;
  GameObject& tile = make_tile(f.world, {0, 0, 0});
  tile.add<PaintDecal>().scale = {10, 10, 10};
  EXPECT_EQ(tile.get<PaintDecal>()->stamp(), 0);
  EXPECT_EQ(tile.get<PaintSurface>()->painted_texels(), 0);
}

TEST(Paint, BulletPaintsTheSideOfABodyItHits) {
  Fixture f;
  GameObject& bot = make_combatant(f.world, {0, 0, 0}, Color{0.9f, 0.2f, 0.2f});
  GameObject& body = *bot.child(1);
  // The body is 0.8 across: its side faces -x at x = -0.4, one unit up.
  make_decal(f.world, {-0.45f, 0.75f, 0}, kGreen).get<PaintDecal>()->stamp();
  auto* surface = body.get<PaintSurface>();
  EXPECT_GT(surface->painted_texels(), 0);
  EXPECT_TRUE(surface->paint_at({-0.4f, 0.75f, 0}).has_value());
  EXPECT_FALSE(surface->paint_at({0.4f, 0.75f, 0}).has_value());  // the far side stays clean
}

TEST(Paint, DestroyedSurfacesAreSkippedAndTheirPaintIsFreed) {
  Fixture f;
  GameObject& tile = make_tile(f.world, {0, 0, 0});
  GameObject& floor = make_floor(f.world);
  auto& decal = *make_decal(f.world, {0, 0.02f, 0}, kGreen).get<PaintDecal>();
  EXPECT_EQ(decal.stamp(), 2);
  const int texture = tile.get<PaintSurface>()->texture();
  f.world.destroy(&tile);
  f.world.frame(1.0f / 60);
  EXPECT_EQ(f.world.textures().image(texture).width, 0);
  EXPECT_EQ(decal.stamp(), 1);  // only the floor is left
  EXPECT_TRUE(floor.get<PaintSurface>()->paint_at({0, 0, 0}).has_value());
}

TEST(Paint, WorksWithoutARenderSystem) {
  World world;
  GameObject& floor = make_floor(world);
  make_decal(world, {0, 0, 0}, kGreen).get<PaintDecal>()->stamp();
  EXPECT_TRUE(floor.get<PaintSurface>()->paint_at({0, 0, 0}).has_value());
}

namespace {

// Where a texel of a surface's paint image sits in the world.
Vec3 texel_in_world(PaintSurface& surface, int x, int y, int w, int h, bool& on_surface) {
  const auto p = surface_point(surface.mesh_kind(), {(x + 0.5f) / w, (y + 0.5f) / h});
  on_surface = p.has_value();
  return p ? surface.transform().local_to_world().transform_point(*p) : Vec3{};
}

}  // namespace

TEST(Paint, StampColoursEveryTexelWellInsideItsReachAndNoneBeyondIt) {
  // The splat's ragged edge lies between 0.72 and 1.26 of the reach; inside that every texel takes
  // paint, outside it none does, on every kind of surface and however the decal is turned.
  std::mt19937 rng(7);
  std::uniform_real_distribution<float> unit(-1, 1), size(2, 9), angle(-180, 180);
  int inner_checked = 0;
  for (int round = 0; round < 60; ++round) {
    Fixture f;
    GameObject& tile = make_tile(f.world, {0, 0, 0});
    tile.transform().set_rotation(Quat::euler(0, angle(rng), 0));
    GameObject& bot = make_combatant(f.world, {2, 0, 0}, Color{0.9f, 0.2f, 0.2f});
    GameObject& ball = f.world.create_object("Ball");
    ball.transform().set_position({-2, 0.5f, 0});
    ball.add<MeshRenderer>(MeshKind::Sphere);
    ball.add<PaintSurface>();
    PaintSurface* surfaces[] = {tile.get<PaintSurface>(), bot.child(1)->get<PaintSurface>(), ball.get<PaintSurface>()};
    PaintSurface& target = *surfaces[round % 3];
    Vec3 lo, hi;
    target.world_bounds(lo, hi);
    const Vec3 centre = (lo + hi) * 0.5f + Vec3{unit(rng), unit(rng), unit(rng)} * 0.45f;
    GameObject& shot = make_decal(f.world, centre, kGreen, {size(rng), size(rng), size(rng)});
    shot.transform().set_rotation(Quat::euler(angle(rng), angle(rng), angle(rng)));
    auto& decal = *shot.get<PaintDecal>();
    decal.stamp();

    const Image& img = f.world.textures().image(target.texture());
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        bool on_surface = false;
        const Vec3 world_point = texel_in_world(target, x, y, img.width, img.height, on_surface);
        if (!on_surface) continue;
        // The texel in the decal's unit reach.
        const Vec3 d = world_point - centre;
        const Vec3 local = shot.transform().rotation().inverse() * d;
        const Vec3 r = decal.radii();
        const float reach2 = Vec3{local.x / r.x, local.y / r.y, local.z / r.z}.length_squared();
        const bool painted = img.pixel(x, y).a > 0;
        if (reach2 < 0.71f * 0.71f) {
          EXPECT_TRUE(painted) << "round " << round << " texel " << x << "," << y;
          ++inner_checked;
        }
        if (reach2 > 1.27f * 1.27f) {
          EXPECT_FALSE(painted) << "round " << round << " texel " << x << "," << y;
        }
      }
  }
  EXPECT_GT(inner_checked, 200);
}

TEST(Paint, SurfacesThatMoveTakePaintWhereTheyAreNow) {
  struct Case {
    const char* what;
    bool move_parent;
  };
  for (const Case c : {Case{"the surface itself moves", false}, Case{"its parent moves", true}}) {
    Fixture f;
    GameObject& bot = make_combatant(f.world, {0, 0, 0}, Color{0.9f, 0.2f, 0.2f});
    GameObject& body = *bot.child(1);
    auto* surface = body.get<PaintSurface>();
    // A first stamp far away works out the body's bounds where it stands.
    make_decal(f.world, {5, 0.75f, 0}, kGreen).get<PaintDecal>()->stamp();
    EXPECT_EQ(surface->painted_texels(), 0) << c.what;
    if (c.move_parent) bot.transform().set_position({5, 0, 0});
    else body.transform().set_position({5, 0.75f, 0});
    EXPECT_EQ(make_decal(f.world, {4.55f, 0.75f, 0}, kGreen).get<PaintDecal>()->stamp(), 1) << c.what;
    EXPECT_GT(surface->painted_texels(), 0) << c.what;
  }
}

TEST(Paint, ChangedRowsCoverEveryStampSinceTheyWereLastTaken) {
  Fixture f;
  GameObject& floor = make_floor(f.world);
  auto& surface = *floor.get<PaintSurface>();
  const int id = surface.texture();
  const std::uint64_t before = f.world.textures().image(id).version;
  EXPECT_TRUE(surface.take_changed_rows().empty());

  // Two stamps far apart: one record from the version before the first to the one after the last,
  // spanning both, and every painted texel inside it.
  make_decal(f.world, {-3, 0, 3}, kGreen).get<PaintDecal>()->stamp();
  make_decal(f.world, {2, 0, -2}, kGreen).get<PaintDecal>()->stamp();
  const Image& img = f.world.textures().image(id);
  const PaintRows rows = surface.take_changed_rows();
  ASSERT_FALSE(rows.empty());
  EXPECT_EQ(rows.from_version, before);
  EXPECT_EQ(rows.to_version, img.version);
  EXPECT_LT(rows.last - rows.first + 1, img.height) << "only part of the image";
  for (int y = 0; y < img.height; ++y)
    for (int x = 0; x < img.width; ++x)
      if (img.pixel(x, y).a > 0) {
        EXPECT_TRUE(y >= rows.first && y <= rows.last) << x << "," << y;
      }
  EXPECT_TRUE(surface.take_changed_rows().empty()) << "taken once";
}

TEST(Paint, ChangedRowsStartAfreshAfterAnyOtherChange) {
  Fixture f;
  GameObject& floor = make_floor(f.world);
  auto& surface = *floor.get<PaintSurface>();
  const int id = surface.texture();
  make_decal(f.world, {-3, 0, 3}, kGreen).get<PaintDecal>()->stamp();
  surface.clear_paint();
  const std::uint64_t cleared = f.world.textures().image(id).version;
  make_decal(f.world, {2, 0, -2}, kGreen).get<PaintDecal>()->stamp();
  // The record starts at the clear: a renderer that holds the image from before the clear cannot
  // catch up from these rows and sends the whole image.
  const PaintRows rows = surface.take_changed_rows();
  EXPECT_EQ(rows.from_version, cleared);
  EXPECT_EQ(rows.to_version, f.world.textures().image(id).version);
}

TEST(Paint, SurfaceFollowsItsRendererWhenTheMeshChanges) {
  Fixture f;
  GameObject& tile = make_tile(f.world, {0, 0, 0});
  auto& surface = *tile.get<PaintSurface>();
  make_decal(f.world, {0, 0, 0}, kGreen).get<PaintDecal>()->stamp();
  EXPECT_EQ(surface.mesh_kind(), MeshKind::Box);
  tile.get<MeshRenderer>()->mesh = MeshKind::Sphere;
  EXPECT_EQ(surface.mesh_kind(), MeshKind::Sphere);
  make_decal(f.world, {0, 0.2f, 0}, kGreen).get<PaintDecal>()->stamp();
  int w = 0, h = 0;
  paint_texture_size(MeshKind::Sphere, w, h);
  const Image& img = f.world.textures().image(surface.texture());
  EXPECT_EQ(img.width, w);
  EXPECT_EQ(img.height, h);
  EXPECT_GT(surface.painted_texels(), 0);
}

TEST(Paint, ABoxFlattenedToNoHeightStillTakesPaint) {
  Fixture f;
  GameObject& sheet = f.world.create_object("Sheet");
  sheet.transform().set_local_scale({2, 0, 2});
  sheet.add<MeshRenderer>(MeshKind::Box);
  auto& surface = sheet.add<PaintSurface>();
  EXPECT_EQ(make_decal(f.world, {0.3f, 0.05f, -0.2f}, kGreen).get<PaintDecal>()->stamp(), 1);
  EXPECT_GT(surface.painted_texels(), 0);
}
