// Renders a tiny arena through the OpenGL backend and looks at the pixels. Needs a display: the
// test command starts Xvfb. Without one it fails on CI and is skipped elsewhere.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "platform/render/gl_renderer.h"
#include "platform/render/gl_window.h"
#include "platform/render/trail.h"
#include "scene_fixture.h"
#include "tests/platform/display_env.h"

using namespace tilefall_test;

namespace {

constexpr Color kBotColor{0.85f, 0.15f, 0.15f};
constexpr Color kPaintColor{0.1f, 0.75f, 0.2f};
constexpr int kWidth = 270, kHeight = 480;

// Which of the candidates a pixel's hue is closest to, whatever the lighting did to its brightness.
int nearest_hue(Color pixel, const std::vector<Color>& candidates) {
  auto chroma = [](Color c) {
    const float sum = c.r + c.g + c.b + 1e-4f;
    return Vec3{c.r / sum, c.g / sum, c.b / sum};
  };
  int best = -1;
  float best_distance = 1e9f;
  for (std::size_t i = 0; i < candidates.size(); ++i) {
    const float d = (chroma(pixel) - chroma(candidates[i])).length();
    if (d < best_distance) {
      best_distance = d;
      best = static_cast<int>(i);
    }
  }
  return best;
}

Color pixel_at(const Image& img, const Camera& cam, Vec3 world_point) {
  const auto p = cam.world_to_screen(world_point, {static_cast<float>(img.width), static_cast<float>(img.height)});
  if (!p) return {};
  // Screen y is up; image rows are from the top.
  return img.pixel(static_cast<int>(p->x), img.height - 1 - static_cast<int>(p->y));
}

class WindowRender : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!display_available()) {
      if (on_ci()) FAIL() << "CI=true but there is no DISPLAY: the test command must start Xvfb";
      GTEST_SKIP() << "no DISPLAY";
    }
    std::string error;
    render::GlWindowConfig config;
    config.width = kWidth;
    config.height = kHeight;
    config.hidden = true;
    config.vsync = false;
    window_ = GlWindow::create(config, error);
    ASSERT_TRUE(window_) << error;
    renderer_ = GlRenderer::create(error);
    ASSERT_TRUE(renderer_) << error;
  }
  void TearDown() override {
    renderer_.reset();
    window_.reset();
  }
  std::unique_ptr<GlWindow> window_;
  std::unique_ptr<GlRenderer> renderer_;
};

}  // namespace

// The test command runs this binary twice, once with TILEFALL_GL=es: each run must really be on the
// context it names, with the shaders compiled for it.
TEST_F(WindowRender, TheContextAndItsShadersAreOfTheKindAsked) {
  const bool es = render::default_gl_api() == render::GlApi::Es;
  const char* asked = std::getenv("TILEFALL_GL");
  EXPECT_EQ(es, asked && std::string(asked) == "es");
  EXPECT_EQ(window_->api(), render::default_gl_api());
  const std::string version = window_->version();
  EXPECT_EQ(version.rfind("OpenGL ES 3.", 0) == 0, es) << version;
  if (!es) {
    EXPECT_GE(std::atof(version.c_str()), 3.3) << version;
  }
  EXPECT_EQ(renderer_->es(), es);
}

TEST_F(WindowRender, ShowsTheFloorACombatantAndAPaintSplatInTheirColours) {
  World world;
  auto& system = world.add_system<RenderSystem>();
  make_floor(world);
  make_combatant(world, {0, 0, 0}, kBotColor);
  Camera& cam = make_camera(world);
  make_light(world);
  GameObject& splat = world.create_object("Splat");
  splat.transform().set_position({2, 0, 1});
  auto& decal = splat.add<PaintDecal>();
  decal.color = kPaintColor;
  decal.scale = {12, 4, 12};
  ASSERT_EQ(decal.stamp(), 1);
  world.frame(1.0f / 60);

  const Image img = renderer_->capture(system.build_frame(world, static_cast<float>(kWidth) / kHeight),
                                       world.textures(), nullptr, kWidth, kHeight);
  ASSERT_EQ(img.width, kWidth);
  const std::vector<Color> hues = {kFloorColor, kBotColor, kPaintColor, cam.background};
  EXPECT_EQ(nearest_hue(pixel_at(img, cam, {-2.5f, 0, 2.5f}), hues), 0) << "the floor";
  EXPECT_EQ(nearest_hue(pixel_at(img, cam, {0, 0.9f, 0}), hues), 1) << "the combatant's body";
  EXPECT_EQ(nearest_hue(pixel_at(img, cam, {2, 0, 1}), hues), 2) << "the paint splat";
  EXPECT_EQ(nearest_hue(img.pixel(kWidth / 2, 2), hues), 3) << "the sky above the far edge of the floor";
  EXPECT_GT(renderer_->draw_calls(), 0);
}

TEST_F(WindowRender, SeesPaintStampedAfterAnEarlierFrame) {
  World world;
  auto& system = world.add_system<RenderSystem>();
  make_floor(world);
  Camera& cam = make_camera(world);
  const float aspect = static_cast<float>(kWidth) / kHeight;
  renderer_->capture(system.build_frame(world, aspect), world.textures(), nullptr, kWidth, kHeight);
  GameObject& splat = world.create_object("Splat");
  splat.transform().set_position({0, 0, 0});
  splat.add<PaintDecal>().color = kPaintColor;
  splat.get<PaintDecal>()->scale = {12, 4, 12};
  splat.get<PaintDecal>()->stamp();
  const Image img = renderer_->capture(system.build_frame(world, aspect), world.textures(), nullptr, kWidth, kHeight);
  EXPECT_EQ(nearest_hue(pixel_at(img, cam, {0, 0, 0}), {kFloorColor, kPaintColor}), 1);
}

TEST_F(WindowRender, DrawsTheInterfaceOverTheScene) {
  World world;
  auto& system = world.add_system<RenderSystem>();
  make_floor(world);
  make_camera(world);
  UiDrawList ui;
  UiQuad quad;
  quad.min = {10, 10};
  quad.max = {60, 40};
  quad.color = Color{1, 0.9f, 0};
  ui.quads.push_back(quad);
  const Image img = renderer_->capture(system.build_frame(world, static_cast<float>(kWidth) / kHeight),
                                       world.textures(), &ui, kWidth, kHeight);
  const Color c = img.pixel(30, kHeight - 1 - 20);  // inside the quad, rows from the top
  EXPECT_GT(c.r, 0.95f);
  EXPECT_GT(c.g, 0.85f);
  EXPECT_LT(c.b, 0.1f);
}

TEST_F(WindowRender, CountsTheInterfacesDrawCallsApartFromTheScenes) {
  World world;
  auto& system = world.add_system<RenderSystem>();
  make_floor(world);
  make_combatant(world, {0, 0, 0}, kBotColor);
  make_camera(world);
  make_light(world);
  world.frame(1.0f / 60);
  const float aspect = static_cast<float>(kWidth) / kHeight;
  renderer_->capture(system.build_frame(world, aspect), world.textures(), nullptr, kWidth, kHeight);
  const int scene_only = renderer_->draw_calls();
  EXPECT_GT(scene_only, 0);
  EXPECT_EQ(renderer_->ui_draw_calls(), 0);

  UiDrawList ui;
  UiQuad quad;
  quad.min = {10, 10};
  quad.max = {60, 40};
  quad.color = Color{1, 0.9f, 0};
  ui.quads.push_back(quad);
  quad.min = {80, 10};
  quad.max = {120, 40};
  ui.quads.push_back(quad);  // solid quads side by side go in one call
  renderer_->capture(system.build_frame(world, aspect), world.textures(), &ui, kWidth, kHeight);
  EXPECT_EQ(renderer_->ui_draw_calls(), 1);
  EXPECT_EQ(renderer_->draw_calls(), scene_only + 1);
}

namespace {

constexpr Color kBallColor{0.95f, 0.8f, 0.1f};
constexpr Color kWallColor{0.2f, 0.3f, 0.9f};

GameObject& make_ball(World& world, Vec3 centre, float diameter, Color color = kBallColor) {
  GameObject& ball = world.create_object("Ball");
  ball.transform().set_position(centre);
  ball.transform().set_local_scale(Vec3::one() * diameter);
  ball.add<MeshRenderer>(MeshKind::Sphere, color);
  return ball;
}

// A wall whose front face is the plane z = front, facing an eye on -z.
GameObject& make_wall(World& world, float front) {
  GameObject& wall = world.create_object("Wall");
  wall.transform().set_position({0, 0, front + 0.5f});
  wall.transform().set_local_scale({6, 6, 1});
  wall.add<MeshRenderer>(MeshKind::Box, kWallColor);
  return wall;
}

}  // namespace

TEST_F(WindowRender, SmallBallsAreRoundAndInTheirColour) {
  World world;
  auto& system = world.add_system<RenderSystem>();
  Camera& cam = make_camera(world, {0, 0, -6}, {0, 0, 0});
  make_light(world);
  make_ball(world, {0, 0, 0}, 0.6f);
  const Image img = renderer_->capture(system.build_frame(world, static_cast<float>(kWidth) / kHeight),
                                       world.textures(), nullptr, kWidth, kHeight);
  const std::vector<Color> hues = {kBallColor, cam.background};
  // The outline: every pixel well inside the circle is the ball, every one well outside is not,
  // and the ball's own rim is dark, to stand out from paint of its colour.
  const auto centre = cam.world_to_screen({0, 0, 0}, {kWidth, kHeight});
  const auto top = cam.world_to_screen(cam.transform().up() * 0.3f, {kWidth, kHeight});
  ASSERT_TRUE(centre && top);
  const float r = top->y - centre->y;
  ASSERT_GT(r, 8.0f);
  int inside = 0, outside = 0, rim = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const float d = Vec2{x + 0.5f - centre->x, (kHeight - 1 - y) + 0.5f - centre->y}.length();
      const Color c = img.pixel(x, y);
      const bool ball = nearest_hue(c, hues) == 0;
      if (d < 0.75f * r) {
        EXPECT_TRUE(ball) << x << "," << y;
        ++inside;
      } else if (d > 0.88f * r && d < r - 1.5f) {
        EXPECT_LT(c.r + c.g + c.b, 0.9f) << "the rim is dark at " << x << "," << y;
        ++rim;
      } else if (d > r + 1.5f) {
        EXPECT_FALSE(ball) << x << "," << y;
        ++outside;
      }
    }
  EXPECT_GT(inside, 100);
  EXPECT_GT(rim, 20);
  EXPECT_GT(outside, 1000);
}

TEST_F(WindowRender, SmallBallsMeetOtherThingsAtTheirTrueDepth) {
  // The ball's centre is behind the wall's face and its front pokes out: the middle of the ball
  // shows, its rim (which lies behind the face) does not. A ball wholly behind the wall is hidden.
  World world;
  auto& system = world.add_system<RenderSystem>();
  Camera& cam = make_camera(world, {0, 0, -6}, {0, 0, 0});
  make_light(world);
  make_wall(world, 0);
  make_ball(world, {0, 0, 0.15f}, 0.6f);
  make_ball(world, {1.5f, 0, 0.6f}, 0.6f);
  const Image img = renderer_->capture(system.build_frame(world, static_cast<float>(kWidth) / kHeight),
                                       world.textures(), nullptr, kWidth, kHeight);
  const std::vector<Color> hues = {kBallColor, kWallColor};
  EXPECT_EQ(nearest_hue(pixel_at(img, cam, {0, 0, -0.15f}), hues), 0) << "the front of the ball";
  EXPECT_EQ(nearest_hue(pixel_at(img, cam, {0, 0.27f, 0}), hues), 1) << "the rim, behind the wall's face";
  EXPECT_EQ(nearest_hue(pixel_at(img, cam, {1.5f, 0, 0}), hues), 1) << "the ball behind the wall";
}

TEST_F(WindowRender, ASeeThroughBoxLetsWhatIsBehindItShowWhateverOrderItComesIn) {
  // A half-transparent unlit red box in front of a blue wall, made before the wall: the pixel is
  // between the two colours, and a ball behind the box still shows through it.
  World world;
  auto& system = world.add_system<RenderSystem>();
  Camera& cam = make_camera(world, {0, 0, -6}, {0, 0, 0});
  make_light(world);
  GameObject& box = world.create_object("Box");
  box.transform().set_position({0, 0, -1});
  box.transform().set_local_scale({2, 2, 0.2f});
  auto& look = box.add<MeshRenderer>(MeshKind::Box, Color{1, 0, 0, 0.5f});
  look.unlit = true;
  GameObject& wall = make_wall(world, 0);
  wall.get<MeshRenderer>()->unlit = true;
  make_ball(world, {0.5f, 0, -0.3f}, 0.4f, Color{0, 1, 0}).get<MeshRenderer>()->unlit = true;
  const Image img = renderer_->capture(system.build_frame(world, static_cast<float>(kWidth) / kHeight),
                                       world.textures(), nullptr, kWidth, kHeight);
  const Color over_wall = pixel_at(img, cam, {-0.5f, 0, -1.1f});
  EXPECT_NEAR(over_wall.r, 0.5f + 0.5f * kWallColor.r, 0.03f);
  EXPECT_NEAR(over_wall.b, 0.5f * kWallColor.b, 0.03f);
  const Color over_ball = pixel_at(img, cam, {0.5f, 0, -1.1f});
  EXPECT_NEAR(over_ball.g, 0.5f, 0.03f) << "the ball behind the box shows through it";
  EXPECT_NEAR(over_ball.r, 0.5f, 0.03f);
}

TEST_F(WindowRender, CapturedPicturesHaveSmoothEdgesWhereTheContextOffersMultisampling) {
  // An unlit box turned in the view: plain, every pixel is the box or the sky; multisampled, the
  // pixels its slanted edges cross are in between.
  World world;
  auto& system = world.add_system<RenderSystem>();
  Camera& cam = make_camera(world, {0, 0, -6}, {0, 0, 0});
  GameObject& box = world.create_object("Box");
  box.transform().set_euler_angles({0, 0, 30});
  box.transform().set_local_scale({2, 2, 0.2f});
  box.add<MeshRenderer>(MeshKind::Box, kBotColor).unlit = true;
  const auto mixed = [&] {
    const Image img = renderer_->capture(system.build_frame(world, static_cast<float>(kWidth) / kHeight),
                                         world.textures(), nullptr, kWidth, kHeight);
    const auto near = [](Color a, Color b) {
      return std::abs(a.r - b.r) < 0.02f && std::abs(a.g - b.g) < 0.02f && std::abs(a.b - b.b) < 0.02f;
    };
    int n = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const Color c = img.pixel(x, y);
        if (!near(c, kBotColor) && !near(c, cam.background)) ++n;
      }
    return n;
  };
  if (renderer_->capture_samples() < 2) GTEST_SKIP() << "this context offers no multisampling";
  const int smooth = mixed();
  renderer_->set_capture_samples(0);
  // The edge-smoothing pass would blend the plain picture's edges in its own way.
  renderer_->set_edge_smoothing(false);
  EXPECT_EQ(renderer_->capture_samples(), 0);
  const int plain = mixed();
  EXPECT_EQ(plain, 0) << "without samples every pixel is one or the other";
  EXPECT_GT(smooth, 200) << "the edges' pixels blend the box and the sky";
}

TEST_F(WindowRender, AnOutlinedBoxHasDarkEdgesAroundItsOwnColour) {
  World world;
  auto& system = world.add_system<RenderSystem>();
  Camera& cam = make_camera(world, {0, 0, -6}, {0, 0, 0});
  GameObject& box = world.create_object("Box");
  box.transform().set_local_scale({2, 2, 2});
  auto& look = box.add<MeshRenderer>(MeshKind::Box, Color::white());
  look.unlit = true;
  look.outlined = true;
  const Image img = renderer_->capture(system.build_frame(world, static_cast<float>(kWidth) / kHeight),
                                       world.textures(), nullptr, kWidth, kHeight);
  const Color middle = pixel_at(img, cam, {0, 0, -1});
  EXPECT_GT(middle.r + middle.g + middle.b, 2.9f) << "its own colour inside";
  const Color edge = pixel_at(img, cam, {0.96f, 0, -1});
  EXPECT_LT(edge.r + edge.g + edge.b, 1.0f) << "dark along the face's edge";
  EXPECT_EQ(pixel_at(img, cam, {1.3f, 0, -1}), cam.background) << "nothing drawn outside it";
}

TEST_F(WindowRender, BoxesShowTheSameFacesWhicheverSideTheEyeIs) {
  // A box seen from any side shows its colour all over its outline and the sky beyond it.
  struct Case {
    Vec3 eye;
  };
  for (const Case c : {Case{{0, 0, -6}}, Case{{6, 1, 0}}, Case{{-5, 4, 2}}, Case{{0.5f, 7, 0.5f}}, Case{{2, -5, -3}}}) {
    World world;
    auto& system = world.add_system<RenderSystem>();
    Camera& cam = make_camera(world, c.eye, {0, 0, 0});
    make_light(world);
    // Unlit, so that a face seen edge-on keeps its colour.
    world.create_object("Box").add<MeshRenderer>(MeshKind::Box, kBotColor).unlit = true;
    const Image img = renderer_->capture(system.build_frame(world, static_cast<float>(kWidth) / kHeight),
                                         world.textures(), nullptr, kWidth, kHeight);
    const std::vector<Color> hues = {kBotColor, cam.background};
    EXPECT_EQ(nearest_hue(pixel_at(img, cam, {0, 0, 0}), hues), 0) << c.eye.x << "," << c.eye.y << "," << c.eye.z;
    // Points just inside each corner project inside the box's outline, so a face left out would
    // show the sky there.
    for (int corner = 0; corner < 8; ++corner) {
      const Vec3 p{corner & 1 ? 0.45f : -0.45f, corner & 2 ? 0.45f : -0.45f, corner & 4 ? 0.45f : -0.45f};
      EXPECT_EQ(nearest_hue(pixel_at(img, cam, p), hues), 0)
          << "eye " << c.eye.x << "," << c.eye.y << "," << c.eye.z << " corner " << corner;
    }
    EXPECT_EQ(nearest_hue(pixel_at(img, cam, cam.transform().up() * 1.2f), hues), 1);
  }
}

TEST_F(WindowRender, SendsOnlyTheChangedRowsOfPaintAndKeepsWhatWasSentBefore) {
  World world;
  auto& system = world.add_system<RenderSystem>();
  GameObject& floor = make_floor(world);
  Camera& cam = make_camera(world);
  const float aspect = static_cast<float>(kWidth) / kHeight;
  auto stamp = [&](Vec3 at, Color color) {
    GameObject& splat = world.create_object("Splat");
    splat.transform().set_position(at);
    auto& decal = splat.add<PaintDecal>();
    decal.color = color;
    decal.scale = {8, 4, 8};
    decal.stamp();
  };
  auto draw = [&] {
    return renderer_->capture(system.build_frame(world, aspect), world.textures(), nullptr, kWidth, kHeight);
  };
  const Image& paint = world.textures().image(floor.get<PaintSurface>()->texture());
  draw();
  EXPECT_EQ(renderer_->paint_rows_uploaded(), paint.height) << "the first time, the whole image";
  stamp({-2, 0, 2}, kPaintColor);
  draw();
  const int first = renderer_->paint_rows_uploaded();
  EXPECT_GT(first, 0);
  EXPECT_LT(first, paint.height / 4) << "a small splat changes a few rows";
  stamp({2, 0, -2}, kBotColor);
  const Image img = draw();
  EXPECT_LT(renderer_->paint_rows_uploaded(), paint.height / 4);
  const std::vector<Color> hues = {kFloorColor, kPaintColor, kBotColor};
  EXPECT_EQ(nearest_hue(pixel_at(img, cam, {-2, 0, 2}), hues), 1) << "the first splat is still there";
  EXPECT_EQ(nearest_hue(pixel_at(img, cam, {2, 0, -2}), hues), 2) << "and the second";
  draw();
  EXPECT_EQ(renderer_->paint_rows_uploaded(), 0) << "nothing changed";

  floor.get<PaintSurface>()->clear_paint();
  stamp({0, 0, 0}, kPaintColor);
  const Image cleared = draw();
  EXPECT_EQ(renderer_->paint_rows_uploaded(), paint.height) << "after a clear, the whole image again";
  EXPECT_EQ(nearest_hue(pixel_at(cleared, cam, {-2, 0, 2}), hues), 0) << "the cleared splat is gone";
  EXPECT_EQ(nearest_hue(pixel_at(cleared, cam, {0, 0, 0}), hues), 1);
}

TEST_F(WindowRender, LeavesOutOnlyWhatIsOutsideTheView) {
  World world;
  auto& system = world.add_system<RenderSystem>();
  Camera& cam = make_camera(world, {0, 0, -6}, {0, 0, 0});
  make_light(world);
  make_wall(world, 0);                                       // in view
  make_ball(world, {0, 0, -9}, 0.6f);     // behind the eye
  make_ball(world, {40, 0, 0}, 0.6f);     // far to the side
  make_ball(world, {0, 0, -5.5f}, 0.4f);  // right in front of the eye: in view
  GameObject& plank = world.create_object("Plank");  // its middle is outside, its end comes into view
  plank.transform().set_position({-7, 0, -1});
  plank.transform().set_local_scale({12, 0.3f, 0.3f});
  plank.add<MeshRenderer>(MeshKind::Box, kBotColor).unlit = true;
  const Image img = renderer_->capture(system.build_frame(world, static_cast<float>(kWidth) / kHeight),
                                       world.textures(), nullptr, kWidth, kHeight);
  EXPECT_EQ(renderer_->items_drawn(), 3) << "the wall, the near ball and the plank";
  const std::vector<Color> hues = {kBotColor, kWallColor};
  EXPECT_EQ(nearest_hue(pixel_at(img, cam, {-1.2f, 0, -1.15f}), hues), 0) << "the plank's end";
}

TEST_F(WindowRender, SquashedBallsKeepTheirShape) {
  // Only true balls are drawn as squares facing the eye; a flattened one stays flat.
  World world;
  auto& system = world.add_system<RenderSystem>();
  Camera& cam = make_camera(world, {0, 0, -6}, {0, 0, 0});
  make_light(world);
  GameObject& ball = make_ball(world, {0, 0, 0}, 1);
  ball.transform().set_local_scale({0.5f, 0.12f, 0.5f});  // small enough on screen to be a ball if it were one
  const Image img = renderer_->capture(system.build_frame(world, static_cast<float>(kWidth) / kHeight),
                                       world.textures(), nullptr, kWidth, kHeight);
  const std::vector<Color> hues = {kBallColor, cam.background};
  EXPECT_EQ(nearest_hue(pixel_at(img, cam, {0, 0, -0.25f}), hues), 0) << "its middle";
  EXPECT_EQ(nearest_hue(pixel_at(img, cam, {0.2f, 0, -0.1f}), hues), 0) << "wide";
  EXPECT_EQ(nearest_hue(pixel_at(img, cam, {0, 0.15f, 0}), hues), 1) << "but not tall";
}

TEST_F(WindowRender, GivesBackThePaintLayersOfSurfacesThatAreGone) {
  // Battle after battle, the tiles of the last one are destroyed and new ones made: the paint
  // layers of the old ones are used again rather than piling up.
  World world;
  auto& system = world.add_system<RenderSystem>();
  Camera& cam = make_camera(world, {0, 9, -9}, {0, 0, 0});
  const float aspect = static_cast<float>(kWidth) / kHeight;
  int layers_after_first = 0;
  for (int battle = 0; battle < 4; ++battle) {
    std::vector<GameObject*> tiles;
    for (int x = 0; x < 6; ++x)
      for (int z = 0; z < 6; ++z) tiles.push_back(&make_tile(world, {x - 2.5f, 0, z - 2.5f}));
    GameObject& splat = world.create_object("Splat");
    splat.transform().set_position({0.5f, 0, 0.5f});
    auto& decal = splat.add<PaintDecal>();
    decal.color = kPaintColor;
    decal.scale = {6, 4, 6};
    ASSERT_GT(decal.stamp(), 0);
    const Image img = renderer_->capture(system.build_frame(world, aspect), world.textures(), nullptr, kWidth, kHeight);
    EXPECT_EQ(nearest_hue(pixel_at(img, cam, {0.5f, 0, 0.5f}), {kFloorColor, kPaintColor}), 1) << "battle " << battle;
    if (battle == 0) layers_after_first = renderer_->paint_layers();
    EXPECT_EQ(renderer_->paint_layers(), layers_after_first) << "battle " << battle;
    for (GameObject* t : tiles) world.destroy(t);
    world.destroy(&splat);
    world.frame(1.0f / 60);
  }
  EXPECT_GE(layers_after_first, 36);
}

TEST_F(WindowRender, LowMemoryGivesBackTheLayersOfAFinishedBattleAndKeepsWhatShows) {
  // A finished battle's tiles are gone, a new one's are painted: the low-memory signal frees the
  // old layers and nothing on screen changes, the paint and an interface image included.
  World world;
  auto& system = world.add_system<RenderSystem>();
  Camera& cam = make_camera(world, {0, 9, -9}, {0, 0, 0});
  const float aspect = static_cast<float>(kWidth) / kHeight;
  const int badge = world.textures().id("test/badge");
  world.textures().image(badge) = Image(4, 4, Color{0.1f, 0.2f, 0.95f});
  world.textures().image(badge).version = 1;
  UiDrawList ui;
  UiQuad quad;
  quad.min = {10, 10};
  quad.max = {60, 40};
  quad.texture = badge;
  quad.color = Color::white();
  ui.quads.push_back(quad);

  auto paint_floor = [&](std::vector<GameObject*>& tiles, GameObject*& splat) {
    for (int x = 0; x < 6; ++x)
      for (int z = 0; z < 6; ++z) tiles.push_back(&make_tile(world, {x - 2.5f, 0, z - 2.5f}));
    splat = &world.create_object("Splat");
    splat->transform().set_position({0.5f, 0, 0.5f});
    auto& decal = splat->add<PaintDecal>();
    decal.color = kPaintColor;
    decal.scale = {6, 4, 6};
    ASSERT_GT(decal.stamp(), 0);
  };
  std::vector<GameObject*> first, second;
  GameObject* splat = nullptr;
  paint_floor(first, splat);
  renderer_->capture(system.build_frame(world, aspect), world.textures(), &ui, kWidth, kHeight);
  const int one_battle = renderer_->paint_layers();
  ASSERT_GE(one_battle, 36);
  for (GameObject* t : first) world.destroy(t);
  world.destroy(splat);
  world.frame(1.0f / 60);
  renderer_->drop_caches(world.textures());
  EXPECT_EQ(renderer_->paint_layers(), 0) << "nothing painted is left, so no layer is kept";

  paint_floor(second, splat);
  const Image before = renderer_->capture(system.build_frame(world, aspect), world.textures(), &ui, kWidth, kHeight);
  renderer_->drop_caches(world.textures());
  EXPECT_EQ(renderer_->paint_layers(), one_battle) << "the layers of the battle on screen stay";
  const Image after = renderer_->capture(system.build_frame(world, aspect), world.textures(), &ui, kWidth, kHeight);
  EXPECT_EQ(nearest_hue(pixel_at(after, cam, {0.5f, 0, 0.5f}), {kFloorColor, kPaintColor}), 1);
  const Color badge_pixel = after.pixel(30, kHeight - 1 - 20);
  EXPECT_GT(badge_pixel.b, 0.85f) << "the interface image was sent again";
  EXPECT_EQ(before.rgba, after.rgba) << "the picture is the same after the caches went";
}

TEST_F(WindowRender, TrailsShowBehindMovingBallsInTheirColourWithoutMoreDrawCalls) {
  // The same flight of a dozen balls, with trails and without: the copies show where the balls
  // were, and they join the balls' batch instead of adding calls.
  struct Drawn {
    Image img;
    int calls = 0;
    Vec3 behind;  // where the first ball's second copy stands, or the same place without trails
  };
  auto draw = [&](bool trails) {
    World world;
    auto& system = world.add_system<RenderSystem>();
    Camera& cam = make_camera(world, {0, 0, -6}, {0, 0, 0});
    make_light(world);
    std::vector<GameObject*> balls;
    for (int i = 0; i < 12; ++i) {
      GameObject& ball = make_ball(world, {-1.5f, -1.2f + 0.22f * static_cast<float>(i), 0}, 0.2f);
      ball.get<MeshRenderer>()->unlit = true;
      if (trails) ball.add<Trail>().seconds = 0.05f;
      balls.push_back(&ball);
    }
    world.frame(0.02f);
    for (int f = 0; f < 8; ++f) {
      for (GameObject* b : balls) b->transform().set_position(b->transform().position() + Vec3{0.24f, 0, 0});
      world.frame(0.02f);
    }
    Drawn d;
    d.behind = balls[0]->transform().position() - Vec3{0.3f, 0, 0};
    if (auto* trail = balls[0]->get<Trail>()) d.behind = *trail->copy_position(2);
    d.img = renderer_->capture(system.build_frame(world, static_cast<float>(kWidth) / kHeight), world.textures(),
                               nullptr, kWidth, kHeight);
    d.calls = renderer_->draw_calls();
    const std::vector<Color> hues = {kBallColor, cam.background};
    EXPECT_EQ(nearest_hue(pixel_at(d.img, cam, d.behind), hues), trails ? 0 : 1)
        << (trails ? "a copy in the ball's colour" : "only the sky behind a ball without a trail");
    return d;
  };
  const Drawn with = draw(true);
  const Drawn without = draw(false);
  EXPECT_NEAR(with.behind.x, without.behind.x, 1e-4f) << "the same place in both pictures";
  EXPECT_EQ(with.calls, without.calls);
}
