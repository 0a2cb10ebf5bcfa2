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
#include "platform/ui/keep_apart.h"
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

// Two bots stand by the player through the countdown: one just behind it, whose display lies over
// the player's, and one in front, whose display, at its head's height, lies over the ring under the
// player. The player's tag, name and ring show exactly as they do with no bot display at all.
TEST(PlayerLookWindow, ThePlayersRingTagAndNameShowOverEveryBotsDisplay) {
  if (!display_available()) {
    if (on_ci()) FAIL() << "CI needs a display (the test command starts Xvfb)";
    GTEST_SKIP() << "no display";
  }
  PlayerLook b;
  b.Open();
  if (HasFatalFailure()) return;
  GameObject* player = b.world.find("Player");
  GameObject* behind = b.world.find("Bot1");
  GameObject* front = b.world.find("Bot2");
  GameObject* marker = b.world.find("PlayerMarker");
  ASSERT_TRUE(player && behind && front && marker);
  const Vec3 at = player->transform().position();
  auto* camera = render::Camera::main(b.world);
  ASSERT_NE(camera, nullptr);
  b.world.frame(0.02f);
  const auto ring_on_screen = camera->world_to_screen(marker->transform().position(), {kWidth, kHeight});
  ASSERT_TRUE(ring_on_screen);
  // The front bot where its display's middle is seen over the middle of the ring.
  float lo = at.z - 6, hi = at.z;
  CameraLookAt* front_look = front->get<AIMovement>()->cameraLookAt.get();
  ASSERT_NE(front_look, nullptr);
  const float panel_height = front_look->transform().local_position().y;
  for (int i = 0; i < 40; ++i) {
    const float z = 0.5f * (lo + hi);
    const auto s = camera->world_to_screen({at.x, panel_height, z}, {kWidth, kHeight});
    ASSERT_TRUE(s);
    (s->y < ring_on_screen->y ? lo : hi) = z;
  }
  const Vec3 front_at{at.x, 0, 0.5f * (lo + hi)}, behind_at{at.x + 0.3f, 0, at.z + 0.5f};
  auto stand = [&](int frames) {
    for (int i = 0; i < frames; ++i) {
      front->transform().set_position(front_at);
      behind->transform().set_position(behind_at);
      b.world.frame(0.02f);
      b.ui->refresh();
    }
  };
  stand(30);

  // The ring's pixels, from a picture with its two parts in key colours.
  auto* rim = marker->child(0)->get<render::MeshRenderer>();
  auto* disc = marker->child(1)->get<render::MeshRenderer>();
  const Color rim_color = rim->material().color("_Color"), disc_color = disc->material().color("_Color");
  rim->material().set_color("_Color", {0, 1, 0});
  disc->material().set_color("_Color", {0, 0, 1});
  const Image keyed = b.Shoot(false);
  rim->material().set_color("_Color", rim_color);
  disc->material().set_color("_Color", disc_color);
  std::vector<std::pair<int, int>> ring;
  for (int y = 0; y < kHeight; ++y)
    for (int x = 0; x < kWidth; ++x)
      if (Difference(keyed.pixel(x, y), {0, 1, 0}) <= 2 || Difference(keyed.pixel(x, y), {0, 0, 1}) <= 2)
        ring.emplace_back(x, y);
  ASSERT_GT(ring.size(), 1000u) << "the ring is on screen";

  // The player's tag and name pill.
  CameraLookAt* own = player->get<PlayerMovement>()->cameraLookAt.get();
  ASSERT_NE(own, nullptr);
  GameObject* tag = b.world.find_path("Player/LieCanvas/NameBox/YouTag");
  GameObject* name = b.world.find_path("Player/LieCanvas/NameBox/PlayerName");
  ASSERT_TRUE(tag && name);
  const auto tag_at = b.OnScreen(*tag), name_at = b.OnScreen(*name);
  ASSERT_TRUE(tag_at && name_at);
  const auto behind_panel = b.OnScreen(behind->get<AIMovement>()->cameraLookAt->object());
  ASSERT_TRUE(behind_panel);

  auto count = [&](const Image& with, const Image& without, int& ring_changed, int& plate_changed, int& plate_total) {
    ring_changed = 0;
    for (auto [x, y] : ring) ring_changed += Difference(with.pixel(x, y), without.pixel(x, y)) > 2;
    int tag_total = 0, name_total = 0;
    plate_changed = PlayerLook::Changed(with, without, *tag_at, tag_total) +
                    PlayerLook::Changed(with, without, *name_at, name_total);
    plate_total = tag_total + name_total;
  };
  auto bot_displays_shown = [&](bool shown) {
    for (GameObject* bot : {behind, front}) bot->get<AIMovement>()->cameraLookAt->object().set_shown(shown);
  };

  const Image with = b.Shoot(true);
  bot_displays_shown(false);
  const Image without = b.Shoot(true);
  bot_displays_shown(true);
  int ring_changed = 0, plate_changed = 0, plate_total = 0;
  count(with, without, ring_changed, plate_changed, plate_total);

  // The same knot with the displays left where they stand, to show that it is a real overlap.
  for (GameObject* bot : {behind, front})
    bot->get<AIMovement>()->cameraLookAt->object().get<ui::KeepApart>()->set_enabled(false);
  own->object().get<ui::KeepApart>()->set_enabled(false);
  stand(1);
  const Image left = b.Shoot(true);
  bot_displays_shown(false);
  const Image left_without = b.Shoot(true);
  bot_displays_shown(true);
  int ring_left = 0, plate_left = 0, plate_left_total = 0;
  count(left, left_without, ring_left, plate_left, plate_left_total);
  std::printf("ring pixels %zu: changed by the bots' displays %d, without making way %d; the player's tag and name "
              "%d pixels: changed %d, without making way %d\n",
              ring.size(), ring_changed, ring_left, plate_total, plate_changed, plate_left);
  EXPECT_GT(ring_left, 200) << "left where it stands, the front bot's display lies over the ring";
  EXPECT_TRUE(behind_panel->min.y < tag_at->max.y + 200) << "the bot behind stands close by";
  EXPECT_GT(plate_total, 1000);
  EXPECT_EQ(plate_changed, 0) << "the player's tag and name are drawn over every bot's display";
  EXPECT_EQ(ring_changed, 0) << "no bot's display lies over the player's ring";
}
