// The layers of a picture as the OpenGL renderer draws them: the 3D scene, then world-space panels,
// then the screen-space interface over both, whatever is nearer the camera. Needs a display (the
// test command starts Xvfb, and runs it on desktop GL and again on OpenGL ES).
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/gl_window.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "platform/ui/canvas.h"
#include "platform/ui/fade_under_band.h"
#include "platform/ui/image_widget.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/ui_system.h"
#include "tests/platform/display_env.h"

using namespace platform;

namespace {

constexpr int kW = 270, kH = 480;
constexpr Color kBoxColor{0.9f, 0.2f, 0.1f};
constexpr Color kPanelColor{0.1f, 0.8f, 0.2f};
constexpr Color kWidgetColor{0.15f, 0.2f, 0.95f};

int difference(Color a, Color b) {
  const float d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
  return static_cast<int>(d * 255 + 0.5f);
}

// A box filling the middle of the view, a world-space panel between it and the eye, and a
// screen-space canvas whose widget lies over both in the middle of the screen.
struct Layers : ::testing::Test {
  std::unique_ptr<render::GlWindow> window;
  std::unique_ptr<render::GlRenderer> renderer;
  World world;
  ui::UiSystem* ui = nullptr;
  GameObject* panel = nullptr;
  GameObject* widget = nullptr;

  void SetUp() override {
    if (!display_available()) {
      if (on_ci()) FAIL() << "CI needs a display (the test command starts Xvfb)";
      GTEST_SKIP() << "no display";
    }
    std::string error;
    window = render::GlWindow::create({.width = kW, .height = kH, .hidden = true}, error);
    ASSERT_TRUE(window) << error;
    renderer = render::GlRenderer::create(error);
    ASSERT_TRUE(renderer) << error;
    set_log_quiet(true);
    world.input().set_screen_size({kW, kH});
    world.add_system<render::RenderSystem>();
    ui = &world.add_system<ui::UiSystem>(world, ui::UiSystem::Options{ui::TextEngine::Mode::Metrics});
    World* w = &world;
    ui->set_world_to_screen([w](Vec3 p) -> std::optional<Vec3> {
      auto* camera = render::Camera::main(*w);
      return camera ? camera->world_to_screen(p, w->input().screen_size()) : std::nullopt;
    });

    GameObject& eye = world.create_object("Main Camera");
    eye.set_tag("MainCamera");
    eye.transform().set_position({0, 0, -10});
    eye.transform().look_at({0, 0, 0});
    eye.add<render::Camera>();
    GameObject& box = world.create_object("Box");
    box.transform().set_local_scale({6, 6, 1});
    box.add<render::MeshRenderer>(render::MeshKind::Box, kBoxColor).unlit = true;

    // The panel stands a unit in front of the box, nearer the eye than anything else.
    panel = &world.create_object("Panel");
    panel->transform().set_position({0, 0, -1});
    panel->transform().set_local_scale({0.01f, 0.01f, 0.01f});
    panel->add<ui::Canvas>().world_space = true;
    panel->add<ui::RectTransform>().size_delta = {300, 300};
    panel->add<ui::ImageWidget>().color = kPanelColor;

    GameObject& canvas = world.create_object("Canvas");
    canvas.add<ui::Canvas>();
    canvas.add<ui::RectTransform>().stretch();
    widget = &world.create_object("Widget", &canvas);
    auto& rect = widget->add<ui::RectTransform>();
    rect.set_anchor({0.5f, 0.5f});
    rect.size_delta = {200, 200};
    widget->add<ui::ImageWidget>().color = kWidgetColor;
  }
  void TearDown() override {
    renderer.reset();
    window.reset();
  }

  Image Shoot() {
    world.frame(0.02f);
    const render::RenderFrame& frame = world.system<render::RenderSystem>()->build_frame(world, float(kW) / kH);
    return renderer->capture(frame, world.textures(), &ui->draw_list(), kW, kH);
  }
  // The pixel at a screen point (y up) of the picture (rows from the top).
  static Color At(const Image& img, Vec2 screen) {
    return img.pixel(static_cast<int>(screen.x), kH - 1 - static_cast<int>(screen.y));
  }
  ui::Rect OnScreen(const GameObject& o) const { return ui->placement(o)->screen; }
};

TEST_F(Layers, TheScreenInterfaceDrawsOverWorldPanelsAndMeshesNearerTheEye) {
  const Image img = Shoot();
  const ui::Rect w = OnScreen(*widget), p = OnScreen(*panel);
  ASSERT_TRUE(ui->placement(*panel)->world_space);
  // The panel reaches out beyond the widget, and the box beyond the panel: each layer shows where
  // nothing lies over it, so the picture is not just the widget.
  ASSERT_LT(p.min.x, w.min.x - 10);
  EXPECT_LE(difference(At(img, {0.5f * (p.min.x + w.min.x), w.center().y}), kPanelColor), 8) << "the panel";
  EXPECT_LE(difference(At(img, {0.5f * (p.min.x + 0), w.center().y}), kBoxColor), 8) << "the box";
  for (const Vec2 inside : {w.center(), Vec2{w.min.x + 4, w.min.y + 4}, Vec2{w.max.x - 4, w.max.y - 4}})
    EXPECT_LE(difference(At(img, inside), kWidgetColor), 8) << "the widget at " << inside.x << ", " << inside.y;
}

TEST_F(Layers, APanelInTheBandOfATranslucentRowLeavesOnlyTheRowOverTheScene) {
  // The widget is a see-through row along the top, and the panel keeps clear of it.
  auto* rect = widget->get<ui::RectTransform>();
  rect->set_anchor({0.5f, 1});
  rect->anchored_position = {0, -60};
  rect->size_delta = {270, 120};
  widget->get<ui::ImageWidget>()->color = Color{kWidgetColor.r, kWidgetColor.g, kWidgetColor.b, 0.6f};
  panel->add<ui::FadeUnderBand>().band.emplace_back(widget);
  panel->set_shown(false);
  const Image without = Shoot();
  panel->set_shown(true);
  // Raise the panel until it lies in the row, its middle at the row's middle.
  float y = 0;
  for (; y < 10; y += 0.02f) {
    panel->transform().set_position({0, y, -1});
    ui->refresh();
    if (OnScreen(*panel).center().y >= OnScreen(*widget).center().y) break;
  }
  ASSERT_LT(y, 10);
  const Image with = Shoot();
  EXPECT_EQ(panel->get<ui::FadeUnderBand>()->alpha, 0);
  const ui::Rect row = OnScreen(*widget), p = OnScreen(*panel);
  int worst = 0;
  for (int py = static_cast<int>(row.min.y) + 1; py < static_cast<int>(row.max.y) - 1; ++py)
    for (int px = static_cast<int>(p.min.x) + 1; px < static_cast<int>(p.max.x) - 1; ++px)
      worst = std::max(worst, difference(At(with, {float(px), float(py)}), At(without, {float(px), float(py)})));
  EXPECT_LE(worst, 2) << "the row shows the scene under it, never the panel";
}

}  // namespace
