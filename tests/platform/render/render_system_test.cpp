/*
 * Checks what the render side hands over for drawing, without a window: build_frame turns a World
 * into a list of items and shadows, and the tests read colours, meshes and matrices from it. The
 * camera tests project points to screen pixels instead. Where removal or time matters, world.frame
 * is stepped first, since destroyed objects leave the scene during a frame and falling pieces age
 * by its length. RenderSystem is added before the objects are removed, so that it is there to take
 * over the pieces that fall.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "platform/render/fall_away.h"
#include "platform/render/particle_effect.h"
#include "scene_fixture.h"

using namespace tilefall_test;

namespace {

int count_mesh(const RenderFrame& f, MeshKind kind) {
  int n = 0;
  for (const auto& item : f.items) n += item.mesh == kind ? 1 : 0;
  return n;
}

}  // namespace

TEST(Material, StartsWhiteAndBelongsToOneRenderer) {
  World world;
  auto& a = world.create_object("A").add<MeshRenderer>();
  auto& b = world.create_object("B").add<MeshRenderer>();
  EXPECT_EQ(a.material().color("_Color"), Color::white());
  a.material().set_color("_Color", Color{1, 0, 0});
  EXPECT_EQ(a.material().color("_Color"), (Color{1, 0, 0}));
  EXPECT_EQ(b.material().color("_Color"), Color::white());
  // An unknown name reads as white, just like an untouched colour, so has_color is what tells the
  // two apart.
  EXPECT_EQ(a.material().color("_Unknown"), Color::white());
  EXPECT_FALSE(a.material().has_color("_Unknown"));
}

TEST(Camera, MainIsTheFirstActiveCameraTaggedMainCamera) {
  World world;
  world.create_object("Untagged").add<Camera>();
  GameObject& off = world.create_object("Off");
  off.set_tag("MainCamera");
  off.add<Camera>().set_enabled(false);
  // One camera lacks the tag and the other is disabled, so neither counts and the result is null.
  EXPECT_EQ(Camera::main(world), nullptr);
  Camera& cam = make_camera(world);
  EXPECT_EQ(Camera::main(world), &cam);
}

TEST(Camera, PutsWhatItLooksAtInTheMiddleOfTheScreen) {
  World world;
  Camera& cam = make_camera(world, {0, 7, -7}, {1, 0, 2});
  const auto p = cam.world_to_screen({1, 0, 2}, {540, 960});
  ASSERT_TRUE(p.has_value());
  EXPECT_NEAR(p->x, 270, 0.5f);
  EXPECT_NEAR(p->y, 480, 0.5f);
  // The eye stands at z = -7 and looks towards larger z, so z = -20 has no place on the screen and
  // the result is empty.
  EXPECT_FALSE(cam.world_to_screen({0, 7, -20}, {540, 960}).has_value());  // behind it
  // Right of the target is right on screen, up is up.
  EXPECT_GT(cam.world_to_screen({2, 0, 2}, {540, 960})->x, 270);
  EXPECT_GT(cam.world_to_screen({1, 1, 2}, {540, 960})->y, 480);
}

TEST(Camera, ATallerScreenThanItsNarrowestAspectSeesAsFarToTheSides) {
  World world;
  Camera& cam = make_camera(world, {0, 0, -10}, {0, 0, 0});
  cam.narrowest_aspect = 9.0f / 16.0f;
  const Vec3 side{3, 0, 0};  // a point off to the right of the middle
  // Gives the point's place as a fraction of the screen's width, 0.5 being the middle, so that
  // screens of different resolutions can be compared.
  auto across = [&](Vec2 screen) { return cam.world_to_screen(side, screen)->x / screen.x; };
  const float reference = across({1080, 1920});
  struct Case {
    Vec2 screen;
    bool widens;
  };
  // The first two aspects, about 0.46 and 0.45, are below 9/16 = 0.5625 and need a taller field of
  // view to keep the width. 720x1280 is exactly at the limit and 1536x2048 (0.75) is wider, so
  // both keep the field as set.
  for (const Case c : {Case{{1080, 2340}, true}, Case{{1440, 3200}, true}, Case{{720, 1280}, false},
                       Case{{1536, 2048}, false}}) {
    if (c.widens) {
      EXPECT_NEAR(across(c.screen), reference, 1e-4f) << c.screen.x << "x" << c.screen.y << " sees as far across";
      EXPECT_GT(cam.vertical_field_of_view(c.screen.x / c.screen.y), cam.field_of_view);
    } else {
      EXPECT_EQ(cam.vertical_field_of_view(c.screen.x / c.screen.y), cam.field_of_view)
          << c.screen.x << "x" << c.screen.y << " keeps its field of view";
    }
  }
  // Zero switches the widening off. Distances from the middle are compared because a narrower view
  // pushes the same point further out.
  cam.narrowest_aspect = 0;
  EXPECT_GT(std::abs(across({1080, 2340}) - 0.5f), std::abs(reference - 0.5f) + 0.01f)
      << "without it the point stands further out: the view is narrower";
}

TEST(Camera, TheViewStopsGoingDownAtItsLowestEye) {
  World world;
  Camera& cam = make_camera(world, {0, 7, -7}, {0, 0, 0});
  cam.lowest_eye = 4;
  EXPECT_EQ(cam.eye(), (Vec3{0, 7, -7})) << "above it the view is the object's";
  const auto before = cam.world_to_screen({0, -3, 0}, {540, 960});
  // Only the position changes and the rotation stays, so the difference on screen comes from the
  // eye's height alone: 7 before, then 4, since the object's -2 is below the limit.
  cam.transform().set_position({0, -2, -7});
  EXPECT_EQ(cam.eye(), (Vec3{0, 4, -7}));
  const auto after = cam.world_to_screen({0, -3, 0}, {540, 960});
  ASSERT_TRUE(before && after);
  // Seen from higher up than the object is, the same point stands lower on the screen than from 7.
  EXPECT_LT(after->y, 960);
  EXPECT_NE(after->y, before->y);
  // The frame must carry the limited eye too, or what is drawn would not agree with
  // world_to_screen.
  auto& system = world.add_system<RenderSystem>();
  EXPECT_EQ(system.build_frame(world, 540.0f / 960).camera_position, (Vec3{0, 4, -7}));
}

TEST(RenderSystem, ARemovedTileWithFallAwayDropsTumblesAndFadesThenIsGone) {
  World world;
  auto& system = world.add_system<RenderSystem>();
  make_camera(world, {0, 7, -7}, {0, 0, 0});
  const Color red{0.9f, 0.1f, 0.1f};
  GameObject& tile = make_tile(world, {1, 0, 2}, red);
  auto& fall = tile.add<FallAway>();
  fall.seconds = 1;
  GameObject& plain = make_tile(world, {3, 0, 2}, red);
  // Picks the boxes by red, green and blue and leaves alpha out of the match, so a piece is still
  // found while it fades. It builds a new frame on each call and returns copies of the items.
  const auto boxes = [&](Color c) {
    std::vector<DrawItem> out;
    for (const DrawItem& item : system.build_frame(world, 540.0f / 960).items)
      if (item.mesh == MeshKind::Box && item.color.r == c.r && item.color.g == c.g && item.color.b == c.b)
        out.push_back(item);
    return out;
  };
  ASSERT_EQ(boxes(red).size(), 2u);
  world.destroy(&tile);
  world.destroy(&plain);
  world.frame(0.1f);
  auto drawn = boxes(red);
  ASSERT_EQ(drawn.size(), 1u) << "the tile without FallAway vanishes, the other falls";
  // Elements 12 to 14 of the matrix hold the translation, so 13 is the height.
  const float start = drawn[0].model.m[13];
  EXPECT_EQ(drawn[0].color.a, 1) << "whole for the first half";
  EXPECT_EQ(drawn[0].paint_texture, -1) << "the falling copy takes no paint";
  // Six frames of 0.1 s take the piece past half of its 1 s, where fading has begun; the four
  // further down use up the rest.
  for (int i = 0; i < 6; ++i) world.frame(0.1f);
  drawn = boxes(red);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_LT(drawn[0].model.m[13], start - 1) << "it drops";
  EXPECT_GT(drawn[0].color.a, 0);
  EXPECT_LT(drawn[0].color.a, 0.9f) << "and fades";
  // The first three elements are the box's own x axis in world space. The tile was made level, so
  // this axis has no height component until the piece turns.
  const Vec3 x{drawn[0].model.m[0], drawn[0].model.m[1], drawn[0].model.m[2]};
  EXPECT_GT(std::abs(x.y), 0.05f) << "and tumbles";
  for (int i = 0; i < 4; ++i) world.frame(0.1f);
  EXPECT_TRUE(boxes(red).empty()) << "its time is up";
  EXPECT_TRUE(system.falling().empty());
}

TEST(RenderSystem, ARemovedRoundMeshWithFallAwayShrinksAwayInsteadOfFading) {
  World world;
  auto& system = world.add_system<RenderSystem>();
  GameObject& ball = world.create_object("Ball");
  ball.add<MeshRenderer>(MeshKind::Sphere, Color{0.2f, 0.9f, 0.2f});
  ball.add<FallAway>().seconds = 1;
  world.destroy(&ball);
  // Returns the length of the first item's x axis, which is its scale whichever way it has turned,
  // and passes its alpha out. With nothing drawn it returns -1, which fails the checks on both
  // sizes below.
  const auto size = [&](float& alpha) {
    for (const DrawItem& item : system.build_frame(world, 1).items) {
      alpha = item.color.a;
      return Vec3{item.model.m[0], item.model.m[1], item.model.m[2]}.length();
    }
    return -1.0f;
  };
  float alpha = 0;
  world.frame(0.02f);  // removed at the end of this frame
  world.frame(0.3f);
  const float early = size(alpha);
  // The expected size is 1 - 0.2 * 0.3 = 0.94 after 0.3 s of falling.
  EXPECT_NEAR(early, 1 - 0.2f * 0.3f, 1e-3f) << "whole for the first half";
  world.frame(0.25f);
  world.frame(0.25f);
  // By now 0.8 s of the 1 s have passed, and the size has to be below half of 0.94, which is 0.47.
  const float late = size(alpha);
  EXPECT_EQ(alpha, 1) << "drawn solid";
  EXPECT_GT(late, 0);
  EXPECT_LT(late, 0.5f * early) << "shrinking away";
}

TEST(RenderSystem, ASceneLoadLeavesNoFallingPiecesBehind) {
  World world;
  auto& system = world.add_system<RenderSystem>();
  // The tile has FallAway, so destroying it in play would leave a falling piece; leaving its scene
  // must not.
  world.register_scene("Arena", [](World& w) { make_tile(w, {0, 0, 0}).add<FallAway>(); });
  world.register_scene("Empty", [](World&) {});
  world.load_scene("Arena");
  world.frame(0.02f);
  world.load_scene("Empty");
  world.frame(0.02f);
  EXPECT_TRUE(system.falling().empty());
  EXPECT_TRUE(system.build_frame(world, 1).items.empty());
}

TEST(RenderSystem, DrawsShownEnabledRenderersAndTheirColours) {
  World world;
  auto& system = world.add_system<RenderSystem>();
  make_floor(world);
  GameObject& bot = make_combatant(world, {0, 0, 0}, Color{0.9f, 0.2f, 0.2f});
  GameObject& hidden = make_combatant(world, {2, 0, 0}, Color{0.2f, 0.9f, 0.2f});
  // Hiding the root has to take its head, body and cannon along, which is why the counts below
  // find one capsule and one sphere, both from the other combatant.
  hidden.set_shown(false);
  // Index 2 relies on the order in which make_combatant creates the children.
  bot.child(2)->get<MeshRenderer>()->set_enabled(false);  // the cannon switched off
  const RenderFrame& f = system.build_frame(world, 540.0f / 960);
  EXPECT_EQ(count_mesh(f, MeshKind::Plane), 1);
  EXPECT_EQ(count_mesh(f, MeshKind::Capsule), 1);
  EXPECT_EQ(count_mesh(f, MeshKind::Sphere), 1);
  EXPECT_EQ(count_mesh(f, MeshKind::Cylinder), 0);
  for (const auto& item : f.items)
    if (item.mesh == MeshKind::Capsule) {
      EXPECT_EQ(item.color, (Color{0.9f, 0.2f, 0.2f}));
      // The body carries a PaintSurface, so its item names a paint texture; -1 would mean none.
      EXPECT_GE(item.paint_texture, 0);
    }
}

TEST(RenderSystem, PaintSurfaceBaseColourShowsInsteadOfTheMaterial) {
  World world;
  auto& system = world.add_system<RenderSystem>();
  GameObject& tile = make_tile(world, {0, 0, 0}, Color{0.5f, 0.5f, 0.5f});
  tile.get<PaintSurface>()->set_base_color(Color{0, 0, 1});
  const RenderFrame& f = system.build_frame(world, 1);
  // The fixture adds nothing else to the scene, so the single item has to be the tile, and its
  // colour the blue of the surface, not the grey of the material.
  ASSERT_EQ(f.items.size(), 1u);
  EXPECT_EQ(f.items[0].color, (Color{0, 0, 1}));
}

TEST(RenderSystem, CombatantCastsAShadowOnTheGroundBelowOnly) {
  struct Case {
    Vec3 feet;
    bool shadow;
    // Height of the surface the shadow should lie on; not looked at when no shadow is expected.
    float ground;
  };
  const Case cases[] = {
      {{0, 0, 0}, true, 0.0f},     // on the floor
      {{3, 0.5f, 0}, true, 0.5f},  // on the raised tile
      {{20, 0, 0}, false, 0},      // off the arena: nothing below
      {{0, -3, 0}, false, 0},      // fallen through: the floor is above it
  };
  for (const Case& c : cases) {
    // A new world for each case keeps the combatants and shadows of earlier cases out of the
    // count.
    World world;
    auto& system = world.add_system<RenderSystem>();
    make_floor(world);
    make_tile(world, {3, 0.5f, 0});
    make_combatant(world, c.feet, Color{0.9f, 0.2f, 0.2f});
    const RenderFrame& f = system.build_frame(world, 1);
    ASSERT_EQ(f.shadows.size(), c.shadow ? 1u : 0u) << c.feet.x << "," << c.feet.y;
    if (c.shadow) {
      // The tolerance leaves room for a shadow that lies slightly off the surface.
      EXPECT_NEAR(f.shadows[0].centre.y, c.ground, 0.05f);
      EXPECT_NEAR(f.shadows[0].centre.x, c.feet.x, 1e-4f);
    }
  }
}

TEST(RenderSystem, DrawsParticlesAsUnlitPieces) {
  World world;
  auto& system = world.add_system<RenderSystem>();
  auto& effect = world.create_object("Hit").add<ParticleEffect>();
  effect.burst_count = 5;
  // The burst happens during a frame, so without this step there would be no pieces to draw.
  world.frame(1.0f / 60);
  const RenderFrame& f = system.build_frame(world, 1);
  ASSERT_EQ(f.items.size(), 5u);
  EXPECT_TRUE(f.items[0].unlit);
}
