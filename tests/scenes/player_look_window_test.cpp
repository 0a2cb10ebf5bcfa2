// How the player finds itself in a seeded battle as the window draws it: its body keeps its own
// blue under the paint of thirty seconds, and its ring and plate show over every bot's plate.
// Needs a display: the test command starts Xvfb. Without one it fails on CI and is skipped elsewhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>
#include <string>

#include "combatants/ai_movement.h"
#include "combatants/camera_look_at.h"
#include "combatants/player_movement.h"
#include "game_world.h"
#include "platform/render/camera.h"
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

int Difference(Color a, Color b) {
  const float d = std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b)});
  return static_cast<int>(d * 255 + 0.5f);
}

// The hue in degrees, or a negative number for a grey that has none worth reading.
float Hue(Color c) {
  const float hi = std::max({c.r, c.g, c.b}), lo = std::min({c.r, c.g, c.b}), d = hi - lo;
  if (d < 0.08f) return -1;
  float h = 0;
  if (hi == c.r) h = std::fmod((c.g - c.b) / d + 6.0f, 6.0f);
  else if (hi == c.g) h = (c.b - c.r) / d + 2;
  else h = (c.r - c.g) / d + 4;
  return 60 * h;
}

float HueDistance(float a, float b) {
  const float d = std::abs(a - b);
  return std::min(d, 360 - d);
}

struct PlayerLook : scene_test::GameWorld {
  std::unique_ptr<render::GlWindow> window;
  std::unique_ptr<render::GlRenderer> renderer;
  ui::UiSystem* ui = nullptr;

  void Open() {
    std::string error;
    window = render::GlWindow::create({.width = kWidth, .height = kHeight, .hidden = true}, error);
    ASSERT_NE(window, nullptr) << error;
    renderer = render::GlRenderer::create(error);
    ASSERT_NE(renderer, nullptr) << error;
    world.input().set_screen_size({kWidth, kHeight});
    world.load_scene("SampleScene");
    ui = world.system<ui::UiSystem>();
    ASSERT_NE(ui, nullptr);
    World* w = &world;
    ui->set_world_to_screen([w](Vec3 p) -> std::optional<Vec3> {
      auto* camera = render::Camera::main(*w);
      return camera ? camera->world_to_screen(p, w->input().screen_size()) : std::nullopt;
    });
  }
  // The 3D view as the game draws it now, with the interface when `with_ui`.
  Image Shoot(bool with_ui) {
    if (with_ui) ui->refresh();
    const render::RenderFrame& frame = world.system<render::RenderSystem>()->build_frame(world, float(kWidth) / kHeight);
    return renderer->capture(frame, world.textures(), with_ui ? &ui->draw_list() : nullptr, kWidth, kHeight);
  }
  // Pixels of `rect` (screen pixels, y up) that differ between two pictures, and how many it has.
  static int Changed(const Image& a, const Image& b, const ui::Rect& rect, int& total) {
    int changed = 0;
    total = 0;
    for (int y = std::max(0, static_cast<int>(rect.min.y)); y < std::min(kHeight, static_cast<int>(rect.max.y)); ++y)
      for (int x = std::max(0, static_cast<int>(rect.min.x)); x < std::min(kWidth, static_cast<int>(rect.max.x)); ++x) {
        ++total;
        if (Difference(a.pixel(x, kHeight - 1 - y), b.pixel(x, kHeight - 1 - y)) > 2) ++changed;
      }
    return changed;
  }
};

}  // namespace

TEST(PlayerLookWindow, ThirtySecondsOfPaintLeaveThePlayersBodyItsOwnBlue) {
  if (!display_available()) {
    if (on_ci()) FAIL() << "CI needs a display (the test command starts Xvfb)";
    GTEST_SKIP() << "no display";
  }
  PlayerLook b;
  b.Open();
  if (HasFatalFailure()) return;
  // Held up, so that the bots' shots cannot end the battle before the thirtieth second.
  GameObject* player = b.world.find("Player");
  ASSERT_NE(player, nullptr);
  player->get<PlayerMovement>()->HealthCount = 1000;
  b.Run(30);
  const scenes::SampleSceneValues values;

  GameObject* body = player->child(1);
  ASSERT_NE(body, nullptr);
  auto* look = body->get<render::MeshRenderer>();
  auto* paint = body->get<render::PaintSurface>();
  ASSERT_TRUE(look && paint);
  ASSERT_GT(paint->painted_texels(), 200) << "the player's body has taken paint by 30 s";

  const Image seen = b.Shoot(false);
  // The body's pixels: the body in the key colour, unlit and unpainted.
  const Color own = look->material().color("_Color");
  const bool was_unlit = look->unlit;
  look->material().set_color("_Color", kKey);
  look->unlit = true;
  paint->set_enabled(false);
  const Image mask = b.Shoot(false);
  look->material().set_color("_Color", own);
  look->unlit = was_unlit;
  const Image unpainted = b.Shoot(false);
  paint->set_enabled(true);

  const float blue = Hue(values.playerColor);
  constexpr float kNear = 25;  // degrees: still plainly the player's blue
  int pixels = 0, near = 0, tinted = 0;
  double sum = 0;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x) {
      if (Difference(mask.pixel(x, y), kKey) > 2) continue;
      ++pixels;
      // A step a player sees at a glance: the paint still shows where it landed.
      if (Difference(seen.pixel(x, y), unpainted.pixel(x, y)) >= 12) ++tinted;
      const float h = Hue(seen.pixel(x, y));
      const float d = h < 0 ? 180 : HueDistance(h, blue);
      sum += d;
      if (d <= kNear) ++near;
    }
  ASSERT_GT(pixels, 800) << "the player's body is on screen and big enough to read";
  const double share = static_cast<double>(near) / pixels, mean = sum / pixels;
  RecordProperty("body_blue_share", std::to_string(share));
  RecordProperty("body_mean_hue_distance", std::to_string(mean));
  const double tinted_share = static_cast<double>(tinted) / pixels;
  RecordProperty("body_tinted_share", std::to_string(tinted_share));
  std::printf("player's body: %d pixels, %.1f %% within %.0f degrees of its blue, mean hue distance %.1f degrees, "
              "%.1f %% visibly tinted by paint\n",
              pixels, 100 * share, kNear, mean, 100 * tinted_share);
  EXPECT_GE(tinted_share, 0.15) << "the paint still shows on the body, as a glaze";
  EXPECT_GE(share, 0.9) << "the player's body reads as its own blue under the paint";
  EXPECT_LE(mean, 15);
}
