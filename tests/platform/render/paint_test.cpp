#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <random>
#include <string>
#include <vector>

#include "platform/core/contact.h"
#include "platform/core/log.h"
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

// Each fixture owns its World, so paint and texture slots cannot carry over from one test or round
// to the next.
struct Fixture {
  World world;
  Fixture() { world.add_system<RenderSystem>(); }
};

}  // namespace

TEST(Paint, DecalMarksTheFloorUnderItInItsColourAndNowhereElse) {
  Fixture f;
  GameObject& floor = make_floor(f.world);
  GameObject& bullet = make_decal(f.world, {2, 0.1f, 1}, kGreen);
  // stamp returns how many surfaces took paint, here just the floor.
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
    // A new world for each case, since paint left by an earlier one at the same spot would make a
    // later case look painted.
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
  // The decal sits on the seam between the tiles at x = 0.5 and a scale of 8 reaches 0.4, so it
  // spills onto both. The tile at x = 4 is far out of reach.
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
  // The first stamp left red at 0.1 here, so a value above 0.8 can come from the second one alone.
  EXPECT_GT(c->r, 0.8f);
}

// A surface whose paint strength is under 1 takes the splat as a tint over its own colour: the
// base colour when one is set, the renderer's otherwise.
TEST(Paint, ASurfaceOfLowPaintStrengthTakesTheSplatAsATintOverItsOwnColour) {
  constexpr Color kBase{0.0f, 0.0f, 1.0f};
  struct Case {
    float strength;
    bool base_set;  // the surface has a base colour of its own, kBase
    Color expected;
  };
  const Case cases[] = {
      {1.0f, false, kGreen},                                 // the splat's own colour
      {0.0f, false, kFloorColor},                            // the renderer's colour, untouched
      {0.3f, false, {kFloorColor.r + (kGreen.r - kFloorColor.r) * 0.3f, kFloorColor.g + (kGreen.g - kFloorColor.g) * 0.3f,
                     kFloorColor.b + (kGreen.b - kFloorColor.b) * 0.3f}},
      {0.25f, true, {kBase.r + (kGreen.r - kBase.r) * 0.25f, kBase.g + (kGreen.g - kBase.g) * 0.25f,
                     kBase.b + (kGreen.b - kBase.b) * 0.25f}},
      {-2.0f, false, kFloorColor},                           // out of range reads as the nearest end
  };
  for (const Case& c : cases) {
    Fixture f;
    GameObject& floor = make_floor(f.world);
    auto* surface = floor.get<PaintSurface>();
    surface->paint_strength = c.strength;
    if (c.base_set) surface->set_base_color(kBase);
    make_decal(f.world, {0, 0, 0}, kGreen).get<PaintDecal>()->stamp();
    const auto got = surface->paint_at({0, 0, 0});
    ASSERT_TRUE(got.has_value()) << "strength " << c.strength;
    EXPECT_NEAR(got->r, c.expected.r, 0.01f) << "strength " << c.strength;
    EXPECT_NEAR(got->g, c.expected.g, 0.01f) << "strength " << c.strength;
    EXPECT_NEAR(got->b, c.expected.b, 0.01f) << "strength " << c.strength;
    EXPECT_GT(surface->painted_texels(), 0) << "the splat still counts as paint";
  }
}

TEST(Paint, DecalStampsWhenItsObjectTouchesSomething) {
  Fixture f;
  GameObject& floor = make_floor(f.world);
  GameObject& drop = make_decal(f.world, {1, 0.05f, -1}, kGreen);
  f.world.frame(1.0f / 60);
  // The contact is filled in and sent by hand, so the test does not depend on physics bringing the
  // two objects together.
  Contact contact;
  contact.other = &floor;
  contact.other_handle = &floor;
  f.world.send_contact(drop, contact);
  EXPECT_TRUE(floor.get<PaintSurface>()->paint_at({1, 0, -1}).has_value());

  drop.get<PaintDecal>()->stamp_on_contact = false;
  // The drop moves to a bare spot first, otherwise paint from the first contact would be mistaken
  // for a second stamp.
  drop.transform().set_position({-1, 0.05f, 1});
  f.world.send_contact(drop, contact);
  EXPECT_FALSE(floor.get<PaintSurface>()->paint_at({-1, 0, 1}).has_value());
}

TEST(Paint, DecalOnAPaintableObjectDoesNotPaintItself) {
  Fixture f;
  GameObject& tile = make_tile(f.world, {0, 0, 0});
  // The decal and the surface share one object and the reach of 0.5 covers the tile's own top, so
  // a count of 0 shows that a decal passes over the surface it sits on.
  tile.add<PaintDecal>().scale = {10, 10, 10};
  EXPECT_EQ(tile.get<PaintDecal>()->stamp(), 0);
  EXPECT_EQ(tile.get<PaintSurface>()->painted_texels(), 0);
}

TEST(Paint, BulletPaintsTheSideOfABodyItHits) {
  Fixture f;
  GameObject& bot = make_combatant(f.world, {0, 0, 0}, Color{0.9f, 0.2f, 0.2f});
  // The body is picked by its place among the combatant's children, so this index has to follow
  // any change in the order make_combatant adds them.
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
  // The slot number has to be read while the tile still exists, because the surface goes with it.
  const int texture = tile.get<PaintSurface>()->texture();
  f.world.destroy(&tile);
  f.world.frame(1.0f / 60);
  // A freed slot can still be asked for, but its image has a width of 0.
  EXPECT_EQ(f.world.textures().image(texture).width, 0);
  EXPECT_EQ(decal.stamp(), 1);  // only the floor is left
  EXPECT_TRUE(floor.get<PaintSurface>()->paint_at({0, 0, 0}).has_value());
}

TEST(Paint, SurfacesMadeAndDestroyedOverAndOverKeepTheTextureBankTheSameSize) {
  // Every battle builds its tiles anew; the bank must not keep a slot for each one that went.
  Fixture f;
  make_floor(f.world);
  std::size_t after_first = 0;
  std::uint64_t last_version = 0;
  for (int round = 0; round < 20; ++round) {
    std::vector<GameObject*> tiles;
    for (int i = 0; i < 5; ++i) tiles.push_back(&make_tile(f.world, {static_cast<float>(2 * i), 0, 0}));
    auto& decal = *make_decal(f.world, {0, 0.02f, 0}, kGreen).get<PaintDecal>();
    // The first tile and the floor both lie under the decal at the origin, hence at least two. The
    // other tiles start at x = 2, beyond its reach of 0.3.
    EXPECT_GE(decal.stamp(), 2) << "round " << round;
    const int reused = tiles[0]->get<PaintSurface>()->texture();
    // A slot handed on counts its version on, so a renderer holding the old pixels uploads anew.
    EXPECT_GT(f.world.textures().image(reused).version, last_version) << "round " << round;
    last_version = f.world.textures().image(reused).version;
    EXPECT_TRUE(tiles[0]->get<PaintSurface>()->paint_at({0, 0, 0}).has_value()) << "round " << round;
    for (GameObject* t : tiles) f.world.destroy(t);
    f.world.destroy(&decal.object());
    f.world.frame(1.0f / 60);
    // The size is taken after the first round's tiles are gone, and the 19 rounds that follow must
    // manage with the slots that round gave back. One slot lost per round would show up at once.
    if (round == 0) after_first = f.world.textures().size();
    EXPECT_EQ(f.world.textures().size(), after_first) << "round " << round;
  }
}

TEST(Paint, TwoLiveSurfacesNeverShareATexture) {
  Fixture f;
  GameObject& a = make_tile(f.world, {0, 0, 0});
  GameObject& gone = make_tile(f.world, {4, 0, 0});
  const int a_texture = a.get<PaintSurface>()->texture();
  // The call is made for its effect: asking for the texture before the tile is destroyed gives the
  // bank a slot to take back. One of the two later tiles may then receive it, but not both.
  gone.get<PaintSurface>()->texture();
  f.world.destroy(&gone);
  f.world.frame(1.0f / 60);
  GameObject& b = make_tile(f.world, {8, 0, 0});
  GameObject& c = make_tile(f.world, {12, 0, 0});
  const int b_texture = b.get<PaintSurface>()->texture();
  const int c_texture = c.get<PaintSurface>()->texture();
  EXPECT_NE(b_texture, a_texture);
  EXPECT_NE(c_texture, a_texture);
  EXPECT_NE(b_texture, c_texture);
}

TEST(Paint, WorksWithoutARenderSystem) {
  // A bare World in place of the fixture: stamping and reading paint back must not lean on the
  // render system.
  World world;
  GameObject& floor = make_floor(world);
  make_decal(world, {0, 0, 0}, kGreen).get<PaintDecal>()->stamp();
  EXPECT_TRUE(floor.get<PaintSurface>()->paint_at({0, 0, 0}).has_value());
}

namespace {

// Where a texel of a surface's paint image sits in the world.
Vec3 texel_in_world(PaintSurface& surface, int x, int y, int w, int h, bool& on_surface) {
  // The coordinate is that of the texel's middle; in an image 64 wide, texel 0 lies at u = 0.5 /
  // 64. Where the mesh has no surface for it, on_surface is false and the zero vector returned
  // must not be used as a point.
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
    // The 60 rounds are shared out evenly, 20 for the tile, 20 for the body and 20 for the ball.
    PaintSurface& target = *surfaces[round % 3];
    Vec3 lo, hi;
    target.world_bounds(lo, hi);
    // The centre strays up to 0.45 from the middle of the bounds on each axis, so some stamps land
    // squarely and others just graze the surface or miss it. That is why the count returned by
    // stamp is not checked here.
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
        // Undoing the decal's rotation puts the offset on the decal's own axes, and dividing by
        // the radii turns its ellipsoid into a unit sphere. An offset of 0.3 along an axis of
        // radius 0.4 becomes 0.75.
        const Vec3 local = shot.transform().rotation().inverse() * d;
        const Vec3 r = decal.radii();
        const float reach2 = Vec3{local.x / r.x, local.y / r.y, local.z / r.z}.length_squared();
        const bool painted = img.pixel(x, y).a > 0;
        // The limits lie 0.01 inside and outside the ragged band to leave room for rounding, and
        // they are squared to match reach2 without a square root. Texels between them may go
        // either way and are not judged.
        if (reach2 < 0.71f * 0.71f) {
          EXPECT_TRUE(painted) << "round " << round << " texel " << x << "," << y;
          ++inner_checked;
        }
        if (reach2 > 1.27f * 1.27f) {
          EXPECT_FALSE(painted) << "round " << round << " texel " << x << "," << y;
        }
      }
  }
  // Without this, rounds that all missed the inner reach would pass without having tested it.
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
    // Either move leaves the body at x = 5. Being 0.8 across, it has its side at 4.6, just 0.05
    // from this decal. Bounds remembered from the old place at x = 0 would rule the body out, and
    // the stamp would return 0.
    EXPECT_EQ(make_decal(f.world, {4.55f, 0.75f, 0}, kGreen).get<PaintDecal>()->stamp(), 1) << c.what;
    EXPECT_GT(surface->painted_texels(), 0) << c.what;
  }
}

TEST(Paint, ChangedRowsCoverEveryStampSinceTheyWereLastTaken) {
  Fixture f;
  GameObject& floor = make_floor(f.world);
  auto& surface = *floor.get<PaintSurface>();
  const int id = surface.texture();
  // The version is read before the stamps, because the record must name the version it starts
  // from. A renderer holding exactly that version can catch up by sending the recorded rows alone.
  const std::uint64_t before = f.world.textures().image(id).version;
  // Taking the record also empties it, so from here on it can hold nothing but the two stamps
  // below.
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
  // The first and last rows both belong to the span, hence the + 1.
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
  // Read between the clear and the next stamp, since this is the version the new record has to
  // start from. Reading it any later would already include the stamp.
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
  // Just the renderer is changed. The surface takes its mesh kind from there, so it has to notice
  // by itself that its image was laid out for a box.
  tile.get<MeshRenderer>()->mesh = MeshKind::Sphere;
  EXPECT_EQ(surface.mesh_kind(), MeshKind::Sphere);
  make_decal(f.world, {0, 0.2f, 0}, kGreen).get<PaintDecal>()->stamp();
  int w = 0, h = 0;
  paint_texture_size(MeshKind::Sphere, w, h);
  // Image sizes go by mesh kind, so the stamp after the change must have replaced the image with
  // one of the sphere's size. The old texels would mean other places on the new mesh.
  const Image& img = f.world.textures().image(surface.texture());
  EXPECT_EQ(img.width, w);
  EXPECT_EQ(img.height, h);
  EXPECT_GT(surface.painted_texels(), 0);
}

TEST(Paint, ABoxFlattenedToNoHeightStillTakesPaint) {
  Fixture f;
  GameObject& sheet = f.world.create_object("Sheet");
  // A height of 0 leaves the sheet's matrix without an inverse, so a stamp that brought the decal
  // into the mesh's space by inverting it would have nothing sound to work with.
  sheet.transform().set_local_scale({2, 0, 2});
  sheet.add<MeshRenderer>(MeshKind::Box);
  auto& surface = sheet.add<PaintSurface>();
  EXPECT_EQ(make_decal(f.world, {0.3f, 0.05f, -0.2f}, kGreen).get<PaintDecal>()->stamp(), 1);
  EXPECT_GT(surface.painted_texels(), 0);
}

namespace {

// The splat shape as it was first drawn, one angle and two sines per texel of the ragged band,
// kept here as the picture later versions of the stamp must reproduce.
float reference_edge(float angle, std::uint64_t seed) {
  // The seed yields two phases in hundredths, each from 0 to 6.27, nearly a full turn. Seed 1000
  // gives 1000 % 628 = 372, so 3.72, and 1000 / 628 = 1, so 0.01.
  const float a = static_cast<float>(seed % 628) / 100.0f;
  const float b = static_cast<float>((seed / 628) % 628) / 100.0f;
  // The waves run a whole number of times round the circle, 3 and 5, so the edge meets itself
  // without a step where the angle jumps from pi to -pi. The two heights add up to 0.26, which
  // keeps the result between 0.74 and 1.26.
  return 1.0f + 0.16f * std::sin(3 * angle + a) + 0.1f * std::sin(5 * angle + b);
}

struct Splat {
  Vec3 centre;
  Quat rotation;
  Vec3 radii;
  std::uint64_t seed;
};

// Which splat (by index, -1 for none) colours each texel of a surface's image, worked out texel by
// texel over the whole image with the reference shape; `band` counts the texels whose fate the
// ragged edge decided.
std::vector<int> reference_paint(PaintSurface& surface, int w, int h, const std::vector<Splat>& splats, int& band) {
  // One entry per texel, row after row, so texel (x, y) is at y * w + x.
  std::vector<int> owner(static_cast<std::size_t>(w) * h, -1);
  const Mat4 to_world = surface.transform().local_to_world();
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const auto p = surface_point(surface.mesh_kind(), {(x + 0.5f) / w, (y + 0.5f) / h});
      if (!p) continue;
      const Vec3 world_point = to_world.transform_point(*p);
      // The loop does not stop at the first hit. A later splat overwrites an earlier one, just as
      // later paint covers earlier paint in the image.
      for (std::size_t s = 0; s < splats.size(); ++s) {
        const Splat& splat = splats[s];
        const Vec3 local = splat.rotation.inverse() * (world_point - splat.centre);
        const Vec3 q{local.x / splat.radii.x, local.y / splat.radii.y, local.z / splat.radii.z};
        const float d2 = q.length_squared();
        // No edge reaches past 1.26, and inside 0.72 no edge can cut in, so the costly angle is
        // worked out just for the band between.
        if (d2 > 1.26f * 1.26f) continue;
        if (d2 > 0.72f * 0.72f) {
          // Counted once for each splat whose band holds the texel, so a texel where several bands
          // overlap adds more than one.
          ++band;
          // The angle is taken in the splat's own x-z plane, so the outline has the same lobes at
          // any height along its y axis.
          const float edge = reference_edge(std::atan2(q.z, q.x), splat.seed);
          if (d2 > edge * edge) continue;
        }
        owner[static_cast<std::size_t>(y) * w + x] = static_cast<int>(s);
      }
    }
  return owner;
}

}  // namespace

TEST(Paint, SplatsKeepTheirShapeTexelForTexel) {
  // Seeded splats of many sizes and turns on a floor and on a box flattened to a sheet: the image
  // must match the reference shape, but for the odd texel on the edge that rounding tips over.
  std::mt19937 rng(11);
  std::uniform_real_distribution<float> unit(-1, 1), size(0.08f, 0.9f), angle(-180, 180);
  std::uniform_int_distribution<std::uint64_t> seed;
  for (int which = 0; which < 2; ++which) {
    Fixture f;
    PaintSurface* surface = nullptr;
    if (which == 0) {
      surface = make_floor(f.world, 6).get<PaintSurface>();
    } else {
      GameObject& sheet = f.world.create_object("Sheet");
      sheet.transform().set_position({0.3f, 0.2f, -0.1f});
      sheet.transform().set_rotation(Quat::euler(0, 30, 0));
      sheet.transform().set_local_scale({3, 0, 2});
      sheet.add<MeshRenderer>(MeshKind::Box);
      surface = &sheet.add<PaintSurface>();
      // Doubling the resolution gives the small sheet more texels, and it is set before the first
      // stamp draws on the surface.
      surface->resolution_scale = 2;
    }
    Vec3 lo, hi;
    surface->world_bounds(lo, hi);
    const Vec3 mid = (lo + hi) * 0.5f, half = (hi - lo) * 0.5f;
    std::vector<Splat> splats;
    for (int k = 0; k < 40; ++k) {
      const float r = size(rng);
      // The y radius comes out between 0.5 and 1.5 times r and the z radius between 0.6 and 1.4
      // times. Tilts are held to a quarter of the angle, 45 degrees at most, while the turn about
      // y is free.
      splats.push_back({mid + Vec3{unit(rng) * half.x, unit(rng) * 0.1f, unit(rng) * half.z},
                        Quat::euler(angle(rng) * 0.25f, angle(rng), angle(rng) * 0.25f),
                        Vec3{r, r * (0.5f + 0.5f * (unit(rng) + 1)), r * (0.6f + 0.4f * (unit(rng) + 1))}, seed(rng)});
    }
    // Each splat its own colour, so a texel says which splat painted it last.
    const auto color_of = [](int s) {
      // The pair of s % 5 and s / 5 % 8 differs for all 40 splats. Splat 13 gets red 4/6 and green
      // 3/9. Neighbouring shades are at least 0.11 apart, far more than the 0.01 allowed when
      // comparing.
      return Color{static_cast<float>(s % 5 + 1) / 6, static_cast<float>(s / 5 % 8 + 1) / 9, 0.5f, 1};
    };
    // The stamps go on in index order, the same order in which reference_paint lets later splats
    // win.
    for (std::size_t s = 0; s < splats.size(); ++s)
      surface->stamp(splats[s].centre, splats[s].rotation, splats[s].radii, color_of(static_cast<int>(s)), splats[s].seed);

    const Image& img = f.world.textures().image(surface->texture());
    int band = 0;
    const std::vector<int> owner = reference_paint(*surface, img.width, img.height, splats, band);
    int painted = 0, differing = 0;
    for (int y = 0; y < img.height; ++y)
      for (int x = 0; x < img.width; ++x) {
        const int s = owner[static_cast<std::size_t>(y) * img.width + x];
        // A texel that no splat owns must still be fully clear, alpha included, so stray paint
        // counts as a difference too.
        const Color want = s < 0 ? Color{0, 0, 0, 0} : color_of(s);
        const Color got = img.pixel(x, y);
        painted += s >= 0 ? 1 : 0;
        const bool same = std::abs(got.r - want.r) < 0.01f && std::abs(got.g - want.g) < 0.01f &&
                          std::abs(got.b - want.b) < 0.01f && std::abs(got.a - want.a) < 0.01f;
        differing += same ? 0 : 1;
      }
    EXPECT_GT(painted, 2000) << "surface " << which;
    EXPECT_GT(band, 1000) << "surface " << which;
    // Rounding can tip a texel just at the edge, so the allowance is one in a hundred of the band
    // and not a fixed number. The two checks above make sure there was enough paint and enough
    // edge for that share to mean something.
    EXPECT_LE(differing, band / 100) << "surface " << which << ": " << differing << " of " << band << " edge texels";
  }
}

TEST(Paint, ADecalOfNoSoundPlaceOrSizePaintsNothingAndSaysSoOnce) {
  Fixture f;
  GameObject& floor = make_floor(f.world);
  std::vector<std::string> said;
  // The listener holds a reference to the vector, so it has to be removed before the test ends and
  // the vector goes away.
  const int id = platform::add_log_listener([&](platform::LogLevel, std::string_view t) { said.emplace_back(t); });
  const float nan = std::nanf(""), inf = INFINITY;
  struct Case {
    Vec3 at, scale;
  };
  // Each case spoils one thing. 1e-40 is below the smallest normal float, and its inverse, 1e40,
  // is above the largest, about 3.4e38.
  const Case cases[] = {
      {{2, 0.1f, 1}, {1e-40f, 1e-40f, 1e-40f}},  // a denormal reach, whose inverse is infinite
      {{2, 0.1f, 1}, {3.4e38f, 6, 6}},           // wider than any arena
      {{nan, 0.1f, 1}, {6, 6, 6}},               // a place that physics gave up on
      {{2, inf, 1}, {6, 6, 6}},
      {{2, 0.1f, 1}, {6, nan, 6}},
  };
  // Quiet logging must still reach the listener, as the count of lines below depends on it.
  platform::set_log_quiet(true);
  for (const auto& c : cases) {
    GameObject& bullet = make_decal(f.world, c.at, kGreen, c.scale);
    auto& decal = *bullet.get<PaintDecal>();
    EXPECT_EQ(decal.stamp(), 0);
    // The second stamp of the same decal must fail again without another line, which the count
    // after the loop checks.
    EXPECT_EQ(decal.stamp(), 0);
    // The surface is also stamped directly with the same values, so it has to refuse them itself
    // and not rely on the decal. It must do so silently, or there would be more lines than cases.
    EXPECT_EQ(floor.get<PaintSurface>()->stamp(c.at, {}, decal.radii(), kGreen, 1), 0);
  }
  // The quiet setting is not tied to this world, so it is put back for the tests that run
  // afterwards.
  platform::set_log_quiet(false);
  platform::remove_log_listener(id);
  EXPECT_EQ(said.size(), std::size(cases)) << "one line for each decal";
  EXPECT_EQ(floor.get<PaintSurface>()->painted_texels(), 0);
  EXPECT_FALSE(floor.get<PaintSurface>()->paint_at({nan, 0, 1}).has_value()) << "no texel lies at a NaN";
  // A sound decal at the place used by the bad ones shows that the floor was in reach all along
  // and still takes paint.
  EXPECT_EQ(make_decal(f.world, {2, 0.1f, 1}, kGreen).get<PaintDecal>()->stamp(), 1) << "and sound decals still paint";
}

namespace {

// Two copies of one tiny scene, a floor and a combatant that walks across it between splats: the
// first paints every splat at once, the second lets its surfaces keep them.
struct TwinScenes {
  Fixture at_once, kept;
  GameObject* floors[2];
  GameObject* walkers[2];

  TwinScenes() {
    World* worlds[2] = {&at_once.world, &kept.world};
    for (int i = 0; i < 2; ++i) {
      floors[i] = &make_floor(*worlds[i]);
      walkers[i] = &make_combatant(*worlds[i], {-3, 0, 0}, kGreen);
    }
  }
  PaintSurface& floor(int i) { return *floors[i]->get<PaintSurface>(); }
  PaintSurface& body(int i) { return *walkers[i]->children()[1]->get<PaintSurface>(); }

  // Seeded splats, some on the floor and some on the walker's body, the walker stepping on
  // after each; the same in both scenes.
  void splash(int count, std::uint32_t seed) {
    std::mt19937 rng(seed);
    std::uniform_real_distribution<float> unit(-1, 1);
    for (int s = 0; s < count; ++s) {
      const Vec3 at = s % 3 == 0 ? walkers[0]->transform().position() + Vec3{0.4f * unit(rng), 0.75f + 0.5f * unit(rng), -0.4f}
                                 : Vec3{4 * unit(rng), 0.05f, 4 * unit(rng)};
      const Vec3 scale{3 + 2 * (unit(rng) + 1), 3 + 2 * (unit(rng) + 1), 3 + 2 * (unit(rng) + 1)};
      const Color color{0.5f + 0.5f * unit(rng), 0.5f + 0.5f * unit(rng), 0.5f, 1};
      for (int i = 0; i < 2; ++i) {
        World& w = i == 0 ? at_once.world : kept.world;
        GameObject& d = make_decal(w, at, color, scale);
        if (i == 0) d.get<PaintDecal>()->stamp();
        else d.get<PaintDecal>()->splat();
        w.destroy(&d);
        walkers[i]->transform().set_position(walkers[i]->transform().position() + Vec3{0.25f, 0, 0.1f});
      }
    }
  }
};

bool same_image(const Image& a, const Image& b) {
  return a.width == b.width && a.height == b.height && a.rgba == b.rgba && a.version == b.version;
}

}  // namespace

TEST(Paint, SplatsASurfaceKeptPaintWhatStampingAtOnceWouldHaveWheneverThePaintIsRead) {
  // Every way of reading a surface's paint: each must first paint what the surface kept.
  struct Case {
    const char* reader;
    std::function<void(PaintSurface&)> read;
  };
  const Case cases[] = {
      {"paint_at", [](PaintSurface& s) { (void)s.paint_at({0, 0, 0}); }},
      {"painted_texels", [](PaintSurface& s) { (void)s.painted_texels(); }},
      {"texture", [](PaintSurface& s) { (void)s.texture(); }},
      {"take_changed_rows", [](PaintSurface& s) { (void)s.take_changed_rows(); }},
      {"clear_paint", [](PaintSurface& s) { s.clear_paint(); }},
      {"a stamp at once", [](PaintSurface& s) {
         Vec3 lo, hi;
         s.world_bounds(lo, hi);  // in the middle of the surface, so that it reaches it
         (void)s.stamp((lo + hi) * 0.5f, {}, {0.3f, 0.3f, 0.3f}, kGreen, 7);
       }},
  };
  for (const Case& c : cases) {
    TwinScenes t;
    t.splash(60, 17);
    PaintSurface* surfaces[2][2] = {{&t.floor(0), &t.body(0)}, {&t.floor(1), &t.body(1)}};
    for (int k = 0; k < 2; ++k) {
      PaintSurface& once = *surfaces[0][k];
      PaintSurface& kept = *surfaces[1][k];
      EXPECT_EQ(once.kept_stamps(), 0u) << c.reader;
      ASSERT_GT(kept.kept_stamps(), 0u) << c.reader << ": the surface kept its splats";
      const int id = once.texture();  // both scenes give their images the same slots
      EXPECT_EQ(kept.world().textures().image(id).width, 0) << c.reader << ": nothing painted before it is read";
      c.read(once);
      c.read(kept);
      EXPECT_EQ(kept.kept_stamps(), 0u) << c.reader;
      EXPECT_TRUE(same_image(once.world().textures().image(id), kept.world().textures().image(id)))
          << c.reader << " on surface " << k;
      const PaintRows a = once.take_changed_rows(), b = kept.take_changed_rows();
      EXPECT_EQ(a.from_version, b.from_version) << c.reader;
      EXPECT_EQ(a.to_version, b.to_version) << c.reader;
      EXPECT_EQ(a.first, b.first) << c.reader;
      EXPECT_EQ(a.last, b.last) << c.reader;
    }
  }
}

TEST(Paint, ASurfaceNobodyReadsKeepsABoundedListAndStillEndsAsIfPaintedAtOnce) {
  Fixture once, kept;
  GameObject* tiles[2] = {&make_tile(once.world, {0, 0, 0}), &make_tile(kept.world, {0, 0, 0})};
  std::mt19937 rng(5);
  std::uniform_real_distribution<float> unit(-0.5f, 0.5f);
  std::size_t most = 0;
  bool painted_when_full = false;
  for (int s = 0; s < 4000; ++s) {
    const Vec3 at{unit(rng), 0.05f, unit(rng)};
    const Color color{unit(rng) + 0.5f, 0.4f, unit(rng) + 0.5f, 1};
    make_decal(once.world, at, color, {2, 2, 2}).get<PaintDecal>()->stamp();
    PaintSurface& surface = *tiles[1]->get<PaintSurface>();
    const std::size_t before = surface.kept_stamps();
    make_decal(kept.world, at, color, {2, 2, 2}).get<PaintDecal>()->splat();
    painted_when_full = painted_when_full || surface.kept_stamps() < before;
    most = std::max(most, surface.kept_stamps());
  }
  // The tile's image is 48 x 32 texels: sixteen times its bytes hold 1,536 splats of 64 bytes.
  EXPECT_EQ(most, 1536u);
  EXPECT_TRUE(painted_when_full) << "a full list was painted and started again";
  const int id = tiles[0]->get<PaintSurface>()->texture();
  EXPECT_EQ(tiles[1]->get<PaintSurface>()->texture(), id);
  EXPECT_TRUE(same_image(once.world.textures().image(id), kept.world.textures().image(id)));
}

TEST(Paint, ASurfaceWhoseMeshChangesPaintsWhatItKeptOnTheOldMeshFirst) {
  Fixture once, kept;
  GameObject* tiles[2] = {&make_tile(once.world, {0, 0, 0}), &make_tile(kept.world, {0, 0, 0})};
  for (int i = 0; i < 2; ++i) {
    World& w = i == 0 ? once.world : kept.world;
    auto splash = [&](Vec3 at) {
      GameObject& d = make_decal(w, at, kGreen);
      if (i == 0) d.get<PaintDecal>()->stamp();
      else d.get<PaintDecal>()->splat();
    };
    splash({0.1f, 0.05f, 0});
    tiles[i]->get<MeshRenderer>()->mesh = MeshKind::Sphere;  // a new mesh starts a new image
    splash({-0.2f, 0.05f, 0.1f});
  }
  const int id = tiles[0]->get<PaintSurface>()->texture();
  EXPECT_EQ(tiles[1]->get<PaintSurface>()->texture(), id);
  EXPECT_GT(tiles[0]->get<PaintSurface>()->painted_texels(), 0) << "the sphere took the second splat";
  // The same pixels and the same version: the box's image was made and painted before the sphere's.
  EXPECT_TRUE(same_image(once.world.textures().image(id), kept.world.textures().image(id)));
  EXPECT_EQ(kept.world.textures().image(id).version, 4u);
}

TEST(Paint, ADestroyedSurfaceForgetsTheSplatsItKeptAndGivesBackItsImage) {
  Fixture f;
  GameObject& floor = make_floor(f.world);
  for (int s = 0; s < 5; ++s) make_decal(f.world, {static_cast<float>(s) - 2, 0.05f, 0}, kGreen).get<PaintDecal>()->splat();
  ASSERT_EQ(floor.get<PaintSurface>()->kept_stamps(), 5u);
  const std::size_t slots = f.world.textures().size();
  f.world.destroy(&floor);
  f.world.frame(0.02f);
  // A new surface takes the slot back and holds only its own paint, none of what the old one kept.
  GameObject& next = make_floor(f.world);
  make_decal(f.world, {2, 0.05f, 2}, kGreen).get<PaintDecal>()->stamp();
  Fixture fresh;
  GameObject& alone = make_floor(fresh.world);
  make_decal(fresh.world, {2, 0.05f, 2}, kGreen).get<PaintDecal>()->stamp();
  EXPECT_LT(static_cast<std::size_t>(next.get<PaintSurface>()->texture()), slots) << "the slot was reused";
  EXPECT_EQ(f.world.textures().size(), slots) << "and the bank did not grow";
  EXPECT_EQ(next.get<PaintSurface>()->painted_texels(), alone.get<PaintSurface>()->painted_texels());
  EXPECT_FALSE(paint_at(f.world, {0, 0, 0}).has_value()) << "where only the old surface was splashed";
}
