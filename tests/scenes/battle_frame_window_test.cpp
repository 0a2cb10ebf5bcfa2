// A seeded battle played with the thumb and drawn as the window draws it, its interface in the
// game's own font: how many draw calls a frame takes, and that the interface's atlas changes no
// pixel. Needs a display: the test command starts Xvfb and runs it on desktop GL and again on
// OpenGL ES. Without one it fails on CI and is skipped elsewhere.
#include <cstdio>
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <optional>
#include <set>
#include <string>

#include "app/game_services.h"
#include "battle/in_game_manager.h"
#include "combatants/player_movement.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/gl_window.h"
#include "platform/render/render_system.h"
#include "platform/ui/ui_system.h"
#include "tests/platform/display_env.h"

using namespace platform;

namespace {

constexpr int kWidth = 540, kHeight = 960;  // the game window's size
constexpr float kFrame = 1.0f / 60;

struct BattleFrame {
  World world;
  std::unique_ptr<render::GlWindow> window;
  std::unique_ptr<render::GlRenderer> renderer;
  ui::UiSystem* ui = nullptr;
  render::RenderSystem* system = nullptr;

  // The game's world with every service and the font, the window and its renderer; false (with a
  // failure) when something is missing.
  bool Open() {
    world.random().reseed(7);
    tilefall::install_game(world, tilefall::ServiceChoice{.window = false, .font_text = true});
    std::string error;
    window = render::GlWindow::create({.width = kWidth, .height = kHeight, .hidden = true}, error);
    EXPECT_NE(window, nullptr) << error;
    if (!window) return false;
    renderer = render::GlRenderer::create(error);
    EXPECT_NE(renderer, nullptr) << error;
    ui = world.system<ui::UiSystem>();
    system = world.system<render::RenderSystem>();
    if (!renderer || !ui || !system) return false;
    World* w = &world;
    ui->set_world_to_screen([w](Vec3 p) -> std::optional<Vec3> {  // the bots' badges, as the window sees them
      auto* camera = render::Camera::main(*w);
      return camera ? camera->world_to_screen(p, w->input().screen_size()) : std::nullopt;
    });
    world.input().set_screen_size({kWidth, kHeight});
    return world.load_scene("SampleScene");
  }
  // One frame of play: the thumb's event, then the world's frame.
  void Play(PointerEvent::Kind kind, Vec2 at) {
    world.input().queue(PointerEvent{kind, at});
    world.frame(kFrame);
  }
  // The frame as the window draws it, into the window's own surface.
  void Draw() {
    const render::RenderFrame& frame = system->build_frame(world, float(kWidth) / kHeight);
    renderer->draw(frame, world.textures(), &ui->draw_list(), kWidth, kHeight);
  }
  // The frame's picture, the interface from the atlas or from one texture per image.
  Image Shoot(bool atlas) {
    renderer->set_ui_from_atlas(atlas);
    const render::RenderFrame& frame = system->build_frame(world, float(kWidth) / kHeight);
    Image img = renderer->capture(frame, world.textures(), &ui->draw_list(), kWidth, kHeight);
    renderer->set_ui_from_atlas(true);
    return img;
  }
  // The images the interface draws now.
  std::set<int> Images() const {
    std::set<int> out;
    for (const UiQuad& q : ui->draw_list().quads)
      if (q.texture >= 0) out.insert(q.texture);
    return out;
  }
  // Where the thumb is at frame `f` of a slow circle around the joystick's press.
  static Vec2 Thumb(int f) {
    const float a = 0.01f * static_cast<float>(f);
    return {270 + 120 * std::cos(a), 300 + 120 * std::sin(a)};
  }
};

bool Skip() {
  if (display_available()) return false;
  if (on_ci()) ADD_FAILURE() << "CI needs a display (the test command starts Xvfb)";
  return true;
}

}  // namespace

TEST(BattleFrameWindow, EveryFrameOfABattlePlayedWithTheThumbTakesAtMostTwelveDrawCalls) {
  if (Skip()) GTEST_SKIP() << "no display";
  set_log_quiet(true);
  BattleFrame b;
  ASSERT_TRUE(b.Open());
  GameObject* player = b.world.find("Player");
  ASSERT_NE(player, nullptr);
  player->get<PlayerMovement>()->HealthCount = 1000;  // the battle lasts the whole test
  // A press before "Go!" steers nothing: the thumb goes down once the battle has opened.
  for (int i = 0; i < 600 && !(InGameManager::instance.in(b.world) && InGameManager::instance.in(b.world)->GameStart); ++i)
    b.world.frame(kFrame);
  b.Play(PointerEvent::Kind::Down, BattleFrame::Thumb(0));
  float travelled = 0;
  int most = 0, most_smoothing = 0, most_interface = 0, least_images = 1 << 20, drawn = 0;
  for (int f = 1; f <= 20 * 60; ++f) {
    // The player may walk off a falling edge: its path counts while it stands.
    player = b.world.find("Player");
    const Vec3 before = player ? player->transform().position() : Vec3{};
    b.Play(PointerEvent::Kind::Drag, BattleFrame::Thumb(f));
    if (player && b.world.find("Player") == player) travelled += (player->transform().position() - before).length();
    if (f % 10) continue;
    b.Draw();
    ++drawn;
    // The edge-smoothing pass (two full-screen draws, only where the window has no samples) is
    // counted apart: the twelve are the scene's, its shadows' and the interface's.
    const int smoothing = b.renderer->edge_smoothing_used() ? 2 : 0;
    most_smoothing = std::max(most_smoothing, smoothing);
    most = std::max(most, b.renderer->draw_calls() - smoothing);
    most_interface = std::max(most_interface, b.renderer->ui_draw_calls());
    least_images = std::min(least_images, static_cast<int>(b.Images().size()));
  }
  set_log_quiet(false);
  EXPECT_EQ(drawn, 120);
  // The thumb goes round in a circle, so the player's path is what shows it steered, not where it ends.
  EXPECT_GT(travelled, 5.0f) << "the thumb steered the player";
  EXPECT_GE(least_images, 3) << "the interface shows glyphs, icons and flags in every frame drawn";
  EXPECT_LE(most, 12) << "the scene, its shadows and the interface";
  std::printf("most draw calls %d, of the interface %d, and %d of the smoothing pass\n", most, most_interface,
              most_smoothing);
  // One call, and on a software rasteriser one more on each side of a flash over the whole screen.
  EXPECT_LE(most_interface, render::software_renderer() ? 3 : 1);
}

TEST(BattleFrameWindow, ABattleFrameWithItsInterfaceFromTheAtlasIsThePictureDrawnFromOneTexturePerImage) {
  if (Skip()) GTEST_SKIP() << "no display";
  set_log_quiet(true);
  BattleFrame b;
  ASSERT_TRUE(b.Open());
  b.Play(PointerEvent::Kind::Down, BattleFrame::Thumb(0));
  int compared = 0;
  for (int f = 1; f <= 12 * 60; ++f) {
    b.Play(PointerEvent::Kind::Drag, BattleFrame::Thumb(f));
    if (f % 240) continue;
    const Image atlas = b.Shoot(true), own = b.Shoot(false);
    ASSERT_EQ(atlas.rgba.size(), own.rgba.size());
    int differing = 0;
    for (std::size_t i = 0; i < atlas.rgba.size(); ++i) differing += atlas.rgba[i] != own.rgba[i];
    EXPECT_EQ(differing, 0) << "frame " << f;
    EXPECT_GE(b.Images().size(), 3u) << "frame " << f;
    ++compared;
  }
  set_log_quiet(false);
  EXPECT_EQ(compared, 3);
}
