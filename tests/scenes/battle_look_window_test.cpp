// Thirty seconds into a seeded battle, as the window draws it: the player's marker is on screen and
// no paint covers it, and most of the floor still shows its tiles' own shading through the paint.
// Needs a display: the test command starts Xvfb. Without one it fails on CI and is skipped elsewhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>

#include "combatants/player_movement.h"
#include "game_world.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/gl_window.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/paint.h"
#include "platform/render/render_system.h"
#include "platform/ui/ui_system.h"
#include "scenes/sample_scene_values.h"
#include "tests/platform/display_env.h"

using namespace platform;

namespace {

constexpr int kWidth = 540, kHeight = 960;  // the game window's size
constexpr Color kKey{1, 0, 1};              // a colour nothing in the battle has
constexpr Color kRimKey{0, 1, 0}, kDiscKey{0, 0, 1};

// The largest difference of one channel, in 0..255.
int Difference(Color a, Color b) {
  const float d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
  return static_cast<int>(d * 255 + 0.5f);
}

struct BattleLook : scene_test::GameWorld {
  std::unique_ptr<render::GlWindow> window;
  std::unique_ptr<render::GlRenderer> renderer;

  // Calls `f` on every tile still on the floor that is not blinking (a blinking tile takes no paint).
  void ForEachTile(const std::function<void(render::MeshRenderer&, render::PaintSurface&)>& f) {
    GameObject* floor = world.find("Floor");
    ASSERT_NE(floor, nullptr);
    for (std::size_t i = 0; i < floor->child_count(); ++i) {
      GameObject* tile = floor->child(i);
      auto* look = tile ? tile->get<render::MeshRenderer>() : nullptr;
      auto* paint = tile ? tile->get<render::PaintSurface>() : nullptr;
      if (!look || !paint || tile->destroying() || !paint->enabled()) continue;
      f(*look, *paint);
    }
  }

  // The 3D view as the game draws it now, without the interface; `plain` leaves the shadows out.
  Image Shoot(bool plain = false) {
    render::RenderFrame frame = world.system<render::RenderSystem>()->build_frame(world, float(kWidth) / kHeight);
    if (plain) frame.shadows.clear();
    return renderer->capture(frame, world.textures(), nullptr, kWidth, kHeight);
  }
};

}  // namespace

TEST(BattleLookWindow, AtThirtySecondsThePlayersMarkerIsUnpaintedAndTheFloorReadsThroughThePaint) {
  if (!display_available()) {
    if (on_ci()) FAIL() << "CI needs a display (the test command starts Xvfb)";
    GTEST_SKIP() << "no display";
  }
  BattleLook b;
  std::string error;
  b.window = render::GlWindow::create({.width = kWidth, .height = kHeight, .hidden = true}, error);
  ASSERT_NE(b.window, nullptr) << error;
  b.renderer = render::GlRenderer::create(error);
  ASSERT_NE(b.renderer, nullptr) << error;
  b.world.input().set_screen_size({kWidth, kHeight});
  b.world.load_scene("SampleScene");
  // Held up, so that the bots' shots cannot end the battle before the thirtieth second.
  b.world.find("Player")->get<PlayerMovement>()->HealthCount = 1000;
  b.Run(30);
  const scenes::SampleSceneValues values;

  const Image seen = b.Shoot();
  {  // the whole frame as the window shows it, interface included, in few calls
    auto* ui = b.world.system<ui::UiSystem>();
    ASSERT_NE(ui, nullptr);
    ui->refresh();
    const render::RenderFrame& frame =
        b.world.system<render::RenderSystem>()->build_frame(b.world, float(kWidth) / kHeight);
    b.renderer->capture(frame, b.world.textures(), &ui->draw_list(), kWidth, kHeight);
    std::printf("draw calls of the whole frame: %d\n", b.renderer->draw_calls());
    EXPECT_LE(b.renderer->draw_calls(), 25);
  }

  // The marker: its two parts drawn in key colours find its pixels; in the real picture each of
  // them shows the part's own colour, so no paint lies over it.
  GameObject* marker = b.world.find("PlayerMarker");
  ASSERT_NE(marker, nullptr);
  auto* rim = marker->child(0) ? marker->child(0)->get<render::MeshRenderer>() : nullptr;
  auto* disc = marker->child(1) ? marker->child(1)->get<render::MeshRenderer>() : nullptr;
  ASSERT_TRUE(rim && disc);
  const Color rim_color = rim->material().color("_Color"), disc_color = disc->material().color("_Color");
  rim->material().set_color("_Color", kRimKey);
  disc->material().set_color("_Color", kDiscKey);
  const Image keyed_marker = b.Shoot();
  rim->material().set_color("_Color", rim_color);
  disc->material().set_color("_Color", disc_color);
  int marker_pixels = 0, marker_clean = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const Color k = keyed_marker.pixel(x, y);
      const bool on_rim = Difference(k, kRimKey) <= 2, on_disc = Difference(k, kDiscKey) <= 2;
      if (!on_rim && !on_disc) continue;
      ++marker_pixels;
      if (Difference(seen.pixel(x, y), on_rim ? rim_color : disc_color) <= 3) ++marker_clean;
    }
  EXPECT_GE(marker_pixels, 1500) << "the ring under the player is on screen and big enough to find";
  EXPECT_EQ(marker_clean, marker_pixels) << "every pixel of the marker shows its own colour, unpainted";

  // The floor's own shading: the checker drawn the other way round changes what the picture
  // shows wherever a tile's own colour still shows, through a glaze of paint or between splats.
  int swapped = 0;
  b.ForEachTile([&](render::MeshRenderer& look, render::PaintSurface&) {
    const Color c = look.material().color("_Color");
    if (c == values.floor.tile_color) look.material().set_color("_Color", values.floor.tile_color_alt), ++swapped;
    else if (c == values.floor.tile_color_alt) look.material().set_color("_Color", values.floor.tile_color), ++swapped;
  });
  ASSERT_GT(swapped, 20) << "tiles still on the floor at 30 s";
  const Image flipped = b.Shoot();
  // Which pixels are floor: every tile in the key colour, unlit and unpainted, without shadows.
  int painted = 0;
  b.ForEachTile([&](render::MeshRenderer& look, render::PaintSurface& paint) {
    if (paint.painted_texels() > 0) ++painted;
    look.material().set_color("_Color", kKey);
    look.unlit = true;
    paint.set_enabled(false);
  });
  EXPECT_GT(painted, swapped / 2) << "most of the floor carries paint by 30 s";
  const Image floor_mask = b.Shoot(true);
  int floor_pixels = 0, readable = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      if (Difference(floor_mask.pixel(x, y), kKey) > 2) continue;
      ++floor_pixels;
      // A step a player sees at a glance: about 5 % of the range in some channel.
      if (Difference(seen.pixel(x, y), flipped.pixel(x, y)) >= 12) ++readable;
    }
  ASSERT_GT(floor_pixels, kWidth * kHeight / 5) << "the floor fills much of the view";
  const double share = static_cast<double>(readable) / floor_pixels;
  RecordProperty("floor_readable_share", std::to_string(share));
  std::printf("marker pixels %d; floor pixels %d, of which %.1f %% show the tile's own shade\n", marker_pixels,
              floor_pixels, 100 * share);
  EXPECT_GE(share, 0.4) << readable << " of " << floor_pixels << " floor pixels show the tile's own shade";
}

// The phone's renderer is the desktop's on an OpenGL ES 3.0 context: the same seeded frame, with its
// interface, drawn on both contexts gives nearly the same picture. Under Mesa both run the same
// shaders on the same rasteriser, so what may differ is only what the ES precisions round
// differently: no channel of any pixel by more than 2 of 255, and the mean difference below 0.1
// (measured: 0.02, at most 1). The picture must also be a real one, not one flat colour.
TEST(BattleLookWindow, BothContextsDrawOneSeededFrameAlike) {
  if (!display_available()) {
    if (on_ci()) FAIL() << "CI needs a display (the test command starts Xvfb)";
    GTEST_SKIP() << "no display";
  }
  BattleLook b;
  b.world.input().set_screen_size({kWidth, kHeight});
  b.world.load_scene("SampleScene");
  b.Run(30);
  auto* ui = b.world.system<ui::UiSystem>();
  ASSERT_NE(ui, nullptr);
  ui->refresh();

  auto shoot_on = [&](render::GlApi api) {
    std::string error;
    auto window = render::GlWindow::create({.width = kWidth, .height = kHeight, .hidden = true, .api = api}, error);
    EXPECT_NE(window, nullptr) << error;
    if (!window) return Image();
    auto renderer = render::GlRenderer::create(error);
    EXPECT_NE(renderer, nullptr) << error;
    if (!renderer) return Image();
    EXPECT_EQ(renderer->es(), api == render::GlApi::Es);
    const render::RenderFrame& frame =
        b.world.system<render::RenderSystem>()->build_frame(b.world, float(kWidth) / kHeight);
    return renderer->capture(frame, b.world.textures(), &ui->draw_list(), kWidth, kHeight);
  };
  const Image desktop = shoot_on(render::GlApi::Desktop);
  const Image es = shoot_on(render::GlApi::Es);
  ASSERT_EQ(desktop.width, kWidth);
  ASSERT_EQ(es.width, kWidth);

  long long sum = 0;
  int visible = 0, worst = 0, unlike_corner = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const int d = Difference(desktop.pixel(x, y), es.pixel(x, y));
      sum += d;
      worst = std::max(worst, d);
      if (d > 8) ++visible;  // about 3 % of the range: where a player might start to see it
      if (Difference(desktop.pixel(x, y), desktop.pixel(0, 0)) > 30) ++unlike_corner;
    }
  EXPECT_GT(unlike_corner, kWidth * kHeight / 4) << "the picture shows the battle, not a flat colour";
  const double mean = static_cast<double>(sum) / (kWidth * kHeight);
  const double visible_share = static_cast<double>(visible) / (kWidth * kHeight);
  RecordProperty("mean_difference", std::to_string(mean));
  RecordProperty("visible_share", std::to_string(visible_share));
  std::printf("desktop against ES: mean channel difference %.4f of 255, %.4f %% of pixels differ by more than 8, "
              "largest %d\n", mean, 100 * visible_share, worst);
  EXPECT_LE(worst, 2);
  EXPECT_LT(mean, 0.1);
  EXPECT_EQ(visible, 0);
}

// The window on a software rasteriser has no samples a pixel: the real battle frame, interface and
// all, drawn that way goes through the edge-smoothing pass. The pixels away from any edge stay
// exactly as drawn, and the edges come nearer to what four samples a pixel would give them.
TEST(BattleLookWindow, TheBattleFrameDrawnWithoutSamplesIsSmoothedTowardsTheMultisampledOne) {
  if (!display_available()) {
    if (on_ci()) FAIL() << "CI needs a display (the test command starts Xvfb)";
    GTEST_SKIP() << "no display";
  }
  BattleLook b;
  std::string error;
  b.window = render::GlWindow::create({.width = kWidth, .height = kHeight, .hidden = true}, error);
  ASSERT_NE(b.window, nullptr) << error;
  b.renderer = render::GlRenderer::create(error);
  ASSERT_NE(b.renderer, nullptr) << error;
  b.world.input().set_screen_size({kWidth, kHeight});
  b.world.load_scene("SampleScene");
  b.Run(5);
  auto* ui = b.world.system<ui::UiSystem>();
  ASSERT_NE(ui, nullptr);
  ui->refresh();
  const auto shoot = [&](int samples, bool smoothing) {
    b.renderer->set_capture_samples(samples);
    b.renderer->set_edge_smoothing(smoothing);
    const render::RenderFrame& frame =
        b.world.system<render::RenderSystem>()->build_frame(b.world, float(kWidth) / kHeight);
    return b.renderer->capture(frame, b.world.textures(), &ui->draw_list(), kWidth, kHeight);
  };
  const Image plain = shoot(0, false);
  EXPECT_FALSE(b.renderer->edge_smoothing_used());
  const Image smooth = shoot(0, true);
  EXPECT_TRUE(b.renderer->edge_smoothing_used()) << "a picture without samples is smoothed";
  ASSERT_EQ(smooth.width, kWidth);

  const auto flat = [&](int x, int y) {
    for (int dy = -1; dy <= 1; ++dy)
      for (int dx = -1; dx <= 1; ++dx) {
        const int nx = std::clamp(x + dx, 0, kWidth - 1), ny = std::clamp(y + dy, 0, kHeight - 1);
        if (Difference(plain.pixel(nx, ny), plain.pixel(x, y)) > 0) return false;
      }
    return true;
  };
  int flat_pixels = 0, flat_changed = 0, changed = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      const bool moved = Difference(plain.pixel(x, y), smooth.pixel(x, y)) > 0;
      if (moved) ++changed;
      if (!flat(x, y)) continue;
      ++flat_pixels;
      if (moved) ++flat_changed;
    }
  EXPECT_GT(flat_pixels, kWidth * kHeight / 10);
  EXPECT_EQ(flat_changed, 0) << "pixels away from any edge are exactly as drawn";
  EXPECT_GT(changed, 2000) << "the battle's edges were smoothed";

  const Image reference = shoot(4, true);
  if (b.renderer->capture_samples() < 2) GTEST_SKIP() << "this context offers no multisampling to compare with";
  EXPECT_FALSE(b.renderer->edge_smoothing_used()) << "a multisampled picture needs no pass";
  // The stair-steps are where the samples changed the picture: the outlines of meshes. (Edges the
  // shaders draw, such as a splat's rim or a tile's groove, samples leave alone and the pass softens.)
  double plain_error = 0, smooth_error = 0;
  int edge_pixels = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      if (Difference(plain.pixel(x, y), reference.pixel(x, y)) < 16) continue;
      ++edge_pixels;
      plain_error += Difference(plain.pixel(x, y), reference.pixel(x, y));
      smooth_error += Difference(smooth.pixel(x, y), reference.pixel(x, y));
    }
  ASSERT_GT(edge_pixels, 1000) << "the outlines of the floor's tiles and the combatants";
  plain_error /= edge_pixels;
  smooth_error /= edge_pixels;
  std::printf("battle frame: %d pixels changed by the pass; on the %d pixels of stair-steps the mean difference "
              "from the multisampled frame is %.2f plain, %.2f smoothed (of 255)\n",
              changed, edge_pixels, plain_error, smooth_error);
  EXPECT_LT(smooth_error, plain_error * 0.75);
}
