// The interface drawn from the atlas through the OpenGL backend: the same pixels as one texture per
// image, in fewer calls, however full the atlas gets. Needs a display: the test command starts Xvfb
// and runs it on desktop GL and again on OpenGL ES. Without one it fails on CI and is skipped elsewhere.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "platform/render/gl_renderer.h"
#include "platform/render/gl_window.h"
#include "scene_fixture.h"
#include "tests/platform/display_env.h"

using namespace tilefall_test;

namespace {

constexpr int kWidth = 270, kHeight = 480;

// An image whose every texel differs from its neighbours, alpha included, so that a texel read
// from the wrong place or a weight off by a step shows in the picture.
int add_pattern(World& world, const std::string& name, int width, int height, std::uint32_t seed) {
  const int id = world.textures().id(name);
  Image img(width, height);
  std::uint32_t x = seed * 2654435761u + 1;
  for (std::uint8_t& byte : img.rgba) {
    x ^= x << 13;
    x ^= x >> 17;
    x ^= x << 5;
    byte = static_cast<std::uint8_t>(x >> 24);
  }
  img.version = world.textures().image(id).version + 1;
  world.textures().image(id) = std::move(img);
  return id;
}

UiQuad quad(Vec2 min, Vec2 max, int texture, Vec2 uv_min = {0, 0}, Vec2 uv_max = {1, 1}, Color c = Color::white()) {
  UiQuad q;
  q.min = min;
  q.max = max;
  q.texture = texture;
  q.uv_min = uv_min;
  q.uv_max = uv_max;
  q.color = c;
  return q;
}

class UiAtlasWindow : public ::testing::Test {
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
    system_ = &world_.add_system<RenderSystem>();
    make_floor(world_);
    make_camera(world_);
  }
  void TearDown() override {
    renderer_.reset();
    window_.reset();
  }
  // The scene with `ui` over it, from the atlas or from one texture per image.
  Image Shoot(const UiDrawList& ui, bool atlas) {
    renderer_->set_ui_from_atlas(atlas);
    return renderer_->capture(system_->build_frame(world_, static_cast<float>(kWidth) / kHeight), world_.textures(),
                              &ui, kWidth, kHeight);
  }
  // Draws `ui` both ways and expects the same pixels; returns the atlas's interface calls.
  int ExpectSamePicture(const UiDrawList& ui, const char* what) {
    const Image own = Shoot(ui, false);
    const int own_calls = renderer_->ui_draw_calls();
    const Image atlas = Shoot(ui, true);
    const int atlas_calls = renderer_->ui_draw_calls();
    EXPECT_EQ(atlas.rgba == own.rgba, true) << what << ": " << Differing(atlas, own) << " channels differ";
    EXPECT_LE(atlas_calls, own_calls) << what;
    return atlas_calls;
  }
  static int Differing(const Image& a, const Image& b) {
    if (a.rgba.size() != b.rgba.size()) return -1;
    int n = 0;
    for (std::size_t i = 0; i < a.rgba.size(); ++i) n += a.rgba[i] != b.rgba[i];
    return n;
  }

  World world_;
  RenderSystem* system_ = nullptr;
  std::unique_ptr<GlWindow> window_;
  std::unique_ptr<GlRenderer> renderer_;
};

}  // namespace

TEST_F(UiAtlasWindow, AnInterfaceOfManyImagesAndSolidQuadsIsOneDrawCall) {
  UiDrawList ui;
  for (int i = 0; i < 12; ++i) {
    const float x = 5 + 21.5f * static_cast<float>(i);
    ui.quads.push_back(quad({x, 20}, {x + 18, 38}, -1, {0, 0}, {1, 1}, Color{0.2f, 0.4f, 0.9f, 0.8f}));
    const int image = add_pattern(world_, "test/icon" + std::to_string(i), 8 + 9 * i, 30 - i, static_cast<std::uint32_t>(i));
    ui.quads.push_back(quad({x + 2, 22}, {x + 16, 36}, image));
  }
  renderer_->capture(system_->build_frame(world_, static_cast<float>(kWidth) / kHeight), world_.textures(), &ui,
                     kWidth, kHeight);
  EXPECT_EQ(renderer_->ui_draw_calls(), 1) << "24 quads on 12 images and a solid colour, alternating";
}

TEST_F(UiAtlasWindow, ImagesOfEverySizeDrawnAnywhereGiveTheSamePixelsAsFromTexturesOfTheirOwn) {
  const int flag = add_pattern(world_, "test/flag", 16, 11, 1);
  const int arrow = add_pattern(world_, "test/arrow", 50, 50, 2);
  const int icon = add_pattern(world_, "test/icon", 64, 64, 3);
  const int page = add_pattern(world_, "test/page", 1024, 1024, 4);
  const int label = add_pattern(world_, "test/label", 300, 40, 5);
  const int dot = add_pattern(world_, "test/dot", 3, 1, 6);
  struct Case {
    const char* what;
    UiQuad q;
  } cases[] = {
      {"a flag magnified at a fractional place", quad({10.3f, 400.7f}, {90.9f, 460.2f}, flag)},
      {"an arrow shrunk", quad({100.25f, 410.5f}, {131.6f, 441.9f}, arrow)},
      {"an icon at its own size on whole pixels", quad({150, 400}, {214, 464}, icon)},
      {"an icon slightly off whole pixels", quad({10.37f, 320.11f}, {74.37f, 384.11f}, icon)},
      {"a glyph cut from a page", quad({90.5f, 330.2f}, {101.8f, 351.6f}, page, {0.0830078f, 0}, {0.0927734f, 0.0175781f})},
      {"the page's far corner", quad({120, 320}, {180, 380}, page, {0.95f, 0.96f}, {1, 1})},
      {"a label stretched", quad({5.5f, 250.5f}, {260.2f, 300.1f}, label)},
      {"uv beyond the image on every side", quad({10, 150}, {130, 240}, arrow, {-0.4f, -0.3f}, {1.5f, 1.25f})},
      {"a mirrored flag", quad({140, 150}, {260, 240}, flag, {1, 1}, {0, 0})},
      {"a three-texel dot blown up", quad({20.7f, 30.3f}, {250.1f, 130.9f}, dot)},
      {"a half-transparent tint", quad({30, 60}, {200, 110}, label, {0, 0}, {1, 1}, Color{1, 0.5f, 0.2f, 0.45f})},
  };
  UiDrawList all;
  for (const Case& c : cases) {
    UiDrawList one;
    one.quads.push_back(c.q);
    EXPECT_EQ(ExpectSamePicture(one, c.what), 1) << c.what;
    all.quads.push_back(c.q);
  }
  all.quads.push_back(quad({0, 0}, {kWidth, 20}, -1, {0, 0}, {1, 1}, Color{0, 0, 0, 0.5f}));
  EXPECT_EQ(ExpectSamePicture(all, "every case over one another"), 1);
}

TEST_F(UiAtlasWindow, MoreImageSizesThanTextureUnitsSplitTheCallsAndKeepThePaintersOrder) {
  UiDrawList ui;
  // Twelve layer sizes, each quad overlapping the one before, so that any change of order shows.
  for (int i = 0; i < 12; ++i) {
    const int image = add_pattern(world_, "test/size" + std::to_string(i), 64 << (i % 4), 64 << (i / 4), 10u + static_cast<std::uint32_t>(i));
    const float x = 10 + 15 * static_cast<float>(i);
    ui.quads.push_back(quad({x, 100}, {x + 60, 160.5f}, image, {0, 0}, {1, 1}, Color{1, 1, 1, 0.7f}));
  }
  const int calls = ExpectSamePicture(ui, "twelve sizes overlapping");
  EXPECT_EQ(calls, 2) << "eight units in the first call, the other four in a second";
}

TEST_F(UiAtlasWindow, AnImageTooBigForTheAtlasIsDrawnFromItsOwnTextureInTheSameCall) {
  renderer_->limit_ui_atlas(256, 64);
  const int wide = add_pattern(world_, "test/wide", 400, 9, 20);
  const int icon = add_pattern(world_, "test/icon", 64, 64, 21);
  UiDrawList ui;
  ui.quads.push_back(quad({5, 200}, {265, 240}, wide));
  ui.quads.push_back(quad({10, 210}, {60, 260}, icon));
  EXPECT_EQ(ExpectSamePicture(ui, "a wide image and an icon"), 1);
  const int other_wide = add_pattern(world_, "test/wide2", 300, 9, 22);
  ui.quads.push_back(quad({5, 100}, {265, 140}, other_wide));
  EXPECT_EQ(ExpectSamePicture(ui, "two images too big"), 2) << "one texture of its own per call";
}

TEST_F(UiAtlasWindow, AFullAtlasPushesOutAnEarlierFramesImagesAndSendsThemAgainWhenTheyShowAgain) {
  renderer_->limit_ui_atlas(2048, 2);
  std::vector<int> images;
  for (int i = 0; i < 4; ++i) images.push_back(add_pattern(world_, "test/badge" + std::to_string(i), 40, 30, 30u + static_cast<std::uint32_t>(i)));
  auto frame_of = [&](std::initializer_list<int> which) {
    UiDrawList ui;
    float x = 10;
    for (int i : which) {
      ui.quads.push_back(quad({x, 300}, {x + 55.5f, 341.2f}, images[static_cast<std::size_t>(i)]));
      x += 60;
    }
    return ui;
  };
  const UiDrawList first = frame_of({0, 1}), second = frame_of({2, 3}), third = frame_of({1, 0});
  const Image own_first = Shoot(first, false), own_second = Shoot(second, false), own_third = Shoot(third, false);
  EXPECT_EQ(Shoot(first, true).rgba, own_first.rgba);
  EXPECT_EQ(Shoot(second, true).rgba, own_second.rgba) << "the two layers now hold the second frame's images";
  EXPECT_EQ(Shoot(third, true).rgba, own_third.rgba) << "the first frame's images were sent again";
  EXPECT_EQ(renderer_->ui_draw_calls(), 1);

  const UiDrawList crowded = frame_of({0, 1, 2});
  EXPECT_EQ(ExpectSamePicture(crowded, "three images of one size in two layers"), 1)
      << "the one that finds no layer comes from its own texture, in the same call";
}

TEST_F(UiAtlasWindow, AChangedOrResizedImageShowsItsNewPixels) {
  const int badge = add_pattern(world_, "test/badge", 40, 30, 40);
  UiDrawList ui;
  ui.quads.push_back(quad({20.5f, 300.5f}, {120, 380}, badge));
  ExpectSamePicture(ui, "the badge");
  const Image before = Shoot(ui, true);
  add_pattern(world_, "test/badge", 40, 30, 41);
  const Image changed = Shoot(ui, true);
  EXPECT_NE(changed.rgba, before.rgba) << "new pixels of the same size";
  EXPECT_EQ(changed.rgba, Shoot(ui, false).rgba);
  add_pattern(world_, "test/badge", 70, 20, 42);
  ExpectSamePicture(ui, "the badge at another size");
}

TEST_F(UiAtlasWindow, LowMemoryLetsTheAtlasGoAndTheNextFrameLooksTheSame) {
  UiDrawList ui;
  ui.quads.push_back(quad({20, 300}, {120, 380}, add_pattern(world_, "test/a", 40, 30, 50)));
  ui.quads.push_back(quad({130, 300}, {200, 380}, add_pattern(world_, "test/b", 17, 90, 51)));
  const Image before = Shoot(ui, true);
  renderer_->drop_caches(world_.textures());
  EXPECT_EQ(Shoot(ui, true).rgba, before.rgba);
  EXPECT_EQ(renderer_->ui_draw_calls(), 1);
}

TEST_F(UiAtlasWindow, QuadsOnImagesThatAreGoneOrEmptyDrawAsSolidColourAsBefore) {
  const int gone = add_pattern(world_, "test/gone", 20, 20, 60);
  world_.textures().release(gone);
  const int empty = world_.textures().id("test/empty");
  UiDrawList ui;
  ui.quads.push_back(quad({20, 300}, {120, 380}, gone, {0, 0}, {1, 1}, Color{0.9f, 0.2f, 0.1f}));
  ui.quads.push_back(quad({130, 300}, {200, 380}, empty, {0, 0}, {1, 1}, Color{0.1f, 0.8f, 0.3f}));
  ui.quads.push_back(quad({210, 300}, {260, 380}, 9999, {0, 0}, {1, 1}, Color{0.3f, 0.3f, 0.9f}));
  EXPECT_EQ(ExpectSamePicture(ui, "gone, empty and unknown images"), 1);
  const Image img = Shoot(ui, true);
  const Color c = img.pixel(70, kHeight - 1 - 340);
  EXPECT_GT(c.r, 0.85f);
  EXPECT_LT(c.g, 0.25f);
}

TEST_F(UiAtlasWindow, ABigSolidQuadBetweenImagesGetsACallOfItsOwnOnlyWhereTheCpuDraws) {
  // A software rasteriser runs every branch of the shader for every pixel: a flash over the whole
  // screen costs less in a call that samples nothing. A GPU takes one branch per quad, so there the
  // interface stays one call.
  const int label = add_pattern(world_, "test/label", 300, 40, 70);
  UiDrawList ui;
  ui.quads.push_back(quad({5.5f, 250.5f}, {260.2f, 300.1f}, label));
  ui.quads.push_back(quad({0, 0}, {kWidth, kHeight}, -1, {0, 0}, {1, 1}, Color{0.8f, 0.5f, 0.3f, 0.2f}));
  ui.quads.push_back(quad({0, 0}, {kWidth, kHeight / 2}, -1, {0, 0}, {1, 1}, Color{0.1f, 0.5f, 0.3f, 0.3f}));
  ui.quads.push_back(quad({20, 20}, {60, 50}, -1, {0, 0}, {1, 1}, Color{0.1f, 0.1f, 0.9f, 1}));
  ui.quads.push_back(quad({10.5f, 150.5f}, {200.2f, 200.1f}, label));
  const int calls = ExpectSamePicture(ui, "a label, two flashes, a small solid quad and a label");
  EXPECT_EQ(calls, render::software_renderer() ? 3 : 1) << "the flashes share one call; the small quad stays with the label";
}
