// The edge-smoothing pass on a picture drawn without samples: a hard slanted edge gets pixels in
// between its two sides and comes nearer to the multisampled picture, while flat regions keep
// their pixels exactly. Needs a display: the test command starts Xvfb. Without one it fails on CI
// and is skipped elsewhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <cmath>
#include <memory>
#include <string>

#include "platform/render/gl_renderer.h"
#include "platform/render/gl_window.h"
#include "scene_fixture.h"
#include "tests/platform/display_env.h"

using namespace tilefall_test;

namespace {

constexpr int kWidth = 96, kHeight = 96;  // a tiny picture: every pixel is looked at
constexpr Color kBoxColor = Color::white();
constexpr Color kSky = Color::black();

int Difference(Color a, Color b) {
  const float d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
  return static_cast<int>(d * 255 + 0.5f);
}

// True when every pixel within `reach` of (x, y) is the same as it.
bool Flat(const Image& img, int x, int y, int reach) {
  const Color c = img.pixel(x, y);
  for (int dy = -reach; dy <= reach; ++dy)
    for (int dx = -reach; dx <= reach; ++dx) {
      const int nx = std::clamp(x + dx, 0, img.width - 1), ny = std::clamp(y + dy, 0, img.height - 1);
      if (Difference(img.pixel(nx, ny), c) > 0) return false;
    }
  return true;
}

// The mean difference, in 0..255, between two pictures over the pixels where `where` is not flat.
double EdgeError(const Image& a, const Image& b, const Image& where) {
  double sum = 0;
  int n = 0;
  for (int y = 0; y < a.height; ++y)
    for (int x = 0; x < a.width; ++x) {
      if (Flat(where, x, y, 1)) continue;
      sum += Difference(a.pixel(x, y), b.pixel(x, y));
      ++n;
    }
  return n ? sum / n : 0;
}

class EdgeSmoothingWindow : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!display_available()) {
      if (on_ci()) FAIL() << "CI=true but there is no DISPLAY: the test command must start Xvfb";
      GTEST_SKIP() << "no DISPLAY";
    }
    std::string error;
    window_ = GlWindow::create({.width = kWidth, .height = kHeight, .hidden = true, .vsync = false}, error);
    ASSERT_TRUE(window_) << error;
    renderer_ = GlRenderer::create(error);
    ASSERT_TRUE(renderer_) << error;
  }
  void TearDown() override {
    renderer_.reset();
    window_.reset();
  }
  // A white unlit square on black, turned by `degrees` in the view, drawn with `samples` a pixel.
  Image Square(float degrees, int samples, bool smoothing) {
    World world;
    auto& system = world.add_system<RenderSystem>();
    Camera& cam = make_camera(world, {0, 0, -6}, {0, 0, 0});
    cam.background = kSky;
    GameObject& box = world.create_object("Box");
    box.transform().set_euler_angles({0, 0, degrees});
    box.transform().set_local_scale({2.4f, 2.4f, 0.2f});
    box.add<MeshRenderer>(MeshKind::Box, kBoxColor).unlit = true;
    renderer_->set_capture_samples(samples);
    renderer_->set_edge_smoothing(smoothing);
    return renderer_->capture(system.build_frame(world, 1.0f), world.textures(), nullptr, kWidth, kHeight);
  }
  std::unique_ptr<GlWindow> window_;
  std::unique_ptr<GlRenderer> renderer_;
};

}  // namespace

TEST_F(EdgeSmoothingWindow, AHardSlantedEdgeGetsInBetweenPixelsAlongItAndFlatRegionsKeepTheirOwn) {
  // Slants near the horizontal, near the vertical and across: the long stair-steps are the ones
  // the eye sees, and the pass has to follow them along either axis.
  for (const float degrees : {8.0f, 30.0f, 45.0f, 81.0f}) {
    const std::string which = "turned by " + std::to_string(degrees) + " degrees";
    const Image plain = Square(degrees, 0, false);
    EXPECT_FALSE(renderer_->edge_smoothing_used()) << which;
    const Image smooth = Square(degrees, 0, true);
    EXPECT_TRUE(renderer_->edge_smoothing_used()) << which;

    int plain_between = 0, between = 0, edge_pixels = 0, flat = 0, flat_changed = 0, outside = 0;
    for (int y = 0; y < kHeight; ++y)
      for (int x = 0; x < kWidth; ++x) {
        const Color p = plain.pixel(x, y), s = smooth.pixel(x, y);
        const bool p_between = Difference(p, kBoxColor) > 2 && Difference(p, kSky) > 2;
        const bool s_between = Difference(s, kBoxColor) > 2 && Difference(s, kSky) > 2;
        if (p_between) ++plain_between;
        if (Flat(plain, x, y, 2)) {
          ++flat;
          if (Difference(p, s) > 0) ++flat_changed;
          continue;
        }
        ++edge_pixels;
        if (s_between) ++between;
        // A blend of the two sides: grey, never brighter than white or another hue.
        if (std::abs(s.r - s.g) > 0.02f || std::abs(s.g - s.b) > 0.02f) ++outside;
      }
    EXPECT_EQ(plain_between, 0) << which << ": drawn plain, every pixel is the square or the sky";
    EXPECT_GT(flat, kWidth * kHeight / 2) << which;
    EXPECT_EQ(flat_changed, 0) << which << ": pixels away from any edge are exactly as drawn";
    EXPECT_GT(between, edge_pixels / 4) << which << ": " << between << " of " << edge_pixels
                                        << " pixels near the edge are in between after the pass";
    EXPECT_EQ(outside, 0) << which;
  }
}

TEST_F(EdgeSmoothingWindow, OverManySlantsTheSmoothedEdgesComeNearerToTheMultisampledOnes) {
  Square(30, 4, true);
  if (renderer_->capture_samples() < 2) GTEST_SKIP() << "this context offers no multisampling to compare with";
  EXPECT_FALSE(renderer_->edge_smoothing_used()) << "a multisampled picture needs no pass";
  // Slants near the axes make the long stair-steps that a player sees on tiles; the pass follows
  // those well and does least on a diagonal, so the whole set is what is held to account.
  double plain_sum = 0, smooth_sum = 0;
  for (const float degrees : {5.0f, 8.0f, 20.0f, 30.0f, 45.0f, 60.0f, 81.0f}) {
    const Image reference = Square(degrees, 4, true);
    const Image plain = Square(degrees, 0, false);
    const Image smooth = Square(degrees, 0, true);
    const double plain_error = EdgeError(plain, reference, plain);
    const double smooth_error = EdgeError(smooth, reference, plain);
    std::printf("turned by %2.0f degrees, mean difference from the multisampled edge: plain %.1f, smoothed %.1f\n",
                degrees, plain_error, smooth_error);
    EXPECT_GT(plain_error, 15) << degrees << " degrees: the plain edge is a staircase";
    plain_sum += plain_error;
    smooth_sum += smooth_error;
  }
  EXPECT_LT(smooth_sum, plain_sum * 0.8);
}

TEST_F(EdgeSmoothingWindow, TurnedOffThePictureIsExactlyThePlainOne) {
  const Image first = Square(30, 0, false);
  const int plain_calls = renderer_->draw_calls();
  const Image smooth = Square(30, 0, true);
  EXPECT_EQ(renderer_->draw_calls(), plain_calls + 2) << "the pass is two draws over the whole picture";
  const Image again = Square(30, 0, false);
  EXPECT_FALSE(renderer_->edge_smoothing_used());
  EXPECT_FALSE(renderer_->edge_smoothing());
  EXPECT_EQ(first.rgba, again.rgba) << "turning the pass off gives back the plain picture";
  EXPECT_NE(first.rgba, smooth.rgba);
}
