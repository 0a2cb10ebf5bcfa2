// The battle's top row as the window draws it, with a bot and a falling pickup box at the top of
// the view: the clock shows only itself. Needs a display (the test command starts Xvfb, and runs it
// on desktop GL and again on OpenGL ES); without one it fails on CI and is skipped elsewhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <string>

#include "arena/battle_maps.h"
#include "combatants/ai_movement.h"
#include "combatants/camera_look_at.h"
#include "game_world.h"
#include "platform/render/camera.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/gl_window.h"
#include "platform/render/render_system.h"
#include "platform/ui/ui_system.h"
#include "tests/platform/display_env.h"

using namespace platform;

namespace {

constexpr int kWidth = 540, kHeight = 960;  // the game window's size

int Difference(Color a, Color b) {
  const float d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
  return static_cast<int>(d * 255 + 0.5f);
}

struct TopRow : scene_test::GameWorld {
  std::unique_ptr<render::GlWindow> window;
  std::unique_ptr<render::GlRenderer> renderer;
  ui::UiSystem* ui = nullptr;

  // The whole frame as the window shows it, the interface laid out afresh.
  Image Shoot() {
    ui->refresh();
    const render::RenderFrame& frame = world.system<render::RenderSystem>()->build_frame(world, float(kWidth) / kHeight);
    return renderer->capture(frame, world.textures(), &ui->draw_list(), kWidth, kHeight);
  }
  static Color At(const Image& img, Vec2 screen) {
    return img.pixel(static_cast<int>(screen.x), kHeight - 1 - static_cast<int>(screen.y));
  }
  // Moves `object` along the floor's length and across until `where(object)` (a screen point) is at
  // `target`; screen y grows with the distance from the camera, screen x with x.
  static void Aim(GameObject& object, float height, Vec2 target, const std::function<Vec2()>& where) {
    float x = 0, lo = -4, hi = 30;
    for (int i = 0; i < 40; ++i) {
      const float z = 0.5f * (lo + hi);
      object.transform().set_position({x, height, z});
      (where().y < target.y ? lo : hi) = z;
      object.transform().set_position({x + 1, height, z});
      const float per_unit = where().x;
      object.transform().set_position({x, height, z});
      const float now = where().x;
      if (std::abs(per_unit - now) > 1e-3f) x += (target.x - now) / (per_unit - now);
    }
    object.transform().set_position({x, height, 0.5f * (lo + hi)});
  }
};

}  // namespace

TEST(SampleSceneTopRowWindow, ABotsDisplayAndAFallingPickupBoxAtTheTopOfTheViewLeaveTheClockAsItIs) {
  if (!display_available()) {
    if (on_ci()) FAIL() << "CI needs a display (the test command starts Xvfb)";
    GTEST_SKIP() << "no display";
  }
  TopRow b;
  std::string error;
  b.window = render::GlWindow::create({.width = kWidth, .height = kHeight, .hidden = true}, error);
  ASSERT_NE(b.window, nullptr) << error;
  b.renderer = render::GlRenderer::create(error);
  ASSERT_NE(b.renderer, nullptr) << error;
  b.world.input().set_screen_size({kWidth, kHeight});
  b.world.load_scene("SampleScene");
  b.Run(3);
  b.ui = b.world.system<ui::UiSystem>();
  ASSERT_NE(b.ui, nullptr);
  World* w = &b.world;
  b.ui->set_world_to_screen([w](Vec3 p) -> std::optional<Vec3> {
    auto* camera = render::Camera::main(*w);
    return camera ? camera->world_to_screen(p, w->input().screen_size()) : std::nullopt;
  });

  GameObject* clock = b.world.find("Timer");
  ASSERT_NE(clock, nullptr);
  const ui::Rect clock_rect = b.ui->placement(*clock)->screen;
  GameObject* bot = b.world.find("Bot1");
  ASSERT_NE(bot, nullptr);
  bot->get<AIMovement>()->HealthCount = 1000;
  GameObject& plate = bot->get<AIMovement>()->cameraLookAt->object();
  auto* maps = b.world.find_component<BattleMaps>();
  ASSERT_NE(maps, nullptr);
  GameObject* box = b.world.spawn(maps->BoxObject, {0, 5, 0}, Quat::identity());
  ASSERT_NE(box, nullptr);
  b.world.frame(0.02f);  // the box shows its kind from its first frame

  // The bot stands where its display's middle is the clock's, the box where it is seen at the
  // clock's left end, at the height it falls from.
  const Vec2 box_at{clock_rect.min.x + 0.25f * clock_rect.size().x, clock_rect.center().y};
  TopRow::Aim(*bot, 0, clock_rect.center(), [&] {
    b.ui->refresh();
    const auto p = b.ui->placement(plate);
    return p ? p->screen.center() : Vec2{0, 1e6f};
  });
  auto* camera = render::Camera::main(b.world);
  TopRow::Aim(*box, 5, box_at, [&] {
    const auto p = camera->world_to_screen(box->transform().position(), {kWidth, kHeight});
    return p ? Vec2{p->x, p->y} : Vec2{0, 1e6f};
  });
  const Image with = b.Shoot();
  ASSERT_TRUE(b.ui->placement(plate));
  EXPECT_NEAR(b.ui->placement(plate)->screen.center().y, clock_rect.center().y, 2);

  // Without the clock, the box and the display are there to see under it.
  clock->set_shown(false);
  const Image bare = b.Shoot();
  clock->set_shown(true);
  bot->set_shown(false);
  box->set_shown(false);
  const Image without = b.Shoot();
  EXPECT_GT(Difference(TopRow::At(bare, box_at), TopRow::At(without, box_at)), 40) << "the box lies under the clock";

  int worst = 0;
  for (int y = static_cast<int>(clock_rect.min.y) + 2; y < static_cast<int>(clock_rect.max.y) - 2; ++y)
    for (int x = static_cast<int>(clock_rect.min.x) + 2; x < static_cast<int>(clock_rect.max.x) - 2; ++x)
      worst = std::max(worst, Difference(TopRow::At(with, {float(x), float(y)}), TopRow::At(without, {float(x), float(y)})));
  EXPECT_LE(worst, 2) << "the clock's pixels are the clock's, whatever stands under it";
}
