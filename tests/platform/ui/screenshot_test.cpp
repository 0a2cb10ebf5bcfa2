// Draws the widget gallery with the OpenGL renderer in a hidden window and checks the picture.
// Needs a display (the test script starts Xvfb); without one the test is skipped.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "platform/core/log.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/gl_window.h"
#include "platform/render/png.h"
#include "platform/ui/ui_system.h"
#include "tools/ui_preview/widget_gallery.h"

using namespace platform;

namespace {

bool near(Color a, Color b, float tol = 0.08f) {
  return std::abs(a.r - b.r) < tol && std::abs(a.g - b.g) < tol && std::abs(a.b - b.b) < tol;
}

TEST(Screenshot, TheWidgetGalleryRendersUnderAHiddenWindow) {
  std::string error;
  render::GlWindowConfig config;
  config.hidden = true;
  auto window = render::GlWindow::create(config, error);
  // With a display, a window of the kind asked for (TILEFALL_GL) must open.
  const char* display = std::getenv("DISPLAY");
  if (!window && display && *display) FAIL() << error;
  if (!window) GTEST_SKIP() << "no OpenGL window: " << error;
  auto renderer = render::GlRenderer::create(error);
  ASSERT_TRUE(renderer) << error;

  set_log_quiet(true);
  World w;
  constexpr int kW = 540, kH = 960;
  w.input().set_screen_size({kW, kH});
  auto& ui = w.add_system<ui::UiSystem>(w);
  tools::build_widget_gallery(w);
  w.frame(0.02f);
  ASSERT_TRUE(ui.text().draws_glyphs());

  const Image shot = renderer->capture(render::RenderFrame{}, w.textures(), &ui.draw_list(), kW, kH);
  ASSERT_EQ(shot.width, kW);
  ASSERT_EQ(shot.height, kH);
  // One picture per kind of context, so that the two runs of this test do not write one file.
  const auto out = std::filesystem::path(TILEFALL_TEST_OUTPUT) /
                   (std::string("widget_gallery_") + render::gl_api_name(window->api()) + ".png");
  ASSERT_TRUE(render::write_png(shot, out.string(), error)) << error;

  // Rows of the capture go down from the top; screen y goes up. Sample the middle of elements.
  auto at = [&](Vec2 screen) { return shot.pixel(static_cast<int>(screen.x), kH - 1 - static_cast<int>(screen.y)); };
  auto center = [&](const char* path) { return ui.placement(*w.find_path(path))->screen.center(); };
  EXPECT_TRUE(near(at({20, 20}), Color::rgb8(38, 44, 66)));  // the background
  EXPECT_TRUE(near(at({center("Canvas/StartButton").x + 120, center("Canvas/StartButton").y}), Color::rgb8(255, 170, 40)));
  EXPECT_TRUE(near(at({center("Canvas/RetryButton").x + 80, center("Canvas/RetryButton").y}), Color::rgb8(70, 130, 230)));
  EXPECT_TRUE(near(at(center("Canvas/Bars/Front/Fill")), Color::rgb8(90, 220, 90)));

  // Text reached the picture: the clock's digits put bright pixels in a dark box.
  const auto clock = ui.placement(*w.find_path("Canvas/Clock"))->screen;
  int bright = 0;
  for (int y = static_cast<int>(clock.min.y); y < static_cast<int>(clock.max.y); ++y)
    for (int x = static_cast<int>(clock.min.x); x < static_cast<int>(clock.max.x); ++x) bright += at({float(x), float(y)}).r > 0.8f;
  EXPECT_GT(bright, 200);
}

}  // namespace
