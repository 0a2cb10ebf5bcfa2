// The menu's characters as the window draws them: the dark band round each cannon's mouth shows
// its own colour all over, never the barrel's colour in stripes through it.
// Needs a display: the test command starts Xvfb. Without one it fails on CI and is skipped elsewhere.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <string>

#include "game_world.h"
#include "menu/main_scene_player.h"
#include "platform/render/camera.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/gl_window.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"
#include "scenes/main_scene_menu.h"
#include "tests/platform/display_env.h"

using namespace platform;

namespace {

constexpr int kWidth = 540, kHeight = 960;  // the game window's size

float Distance(Color a, Color b) {
  return std::sqrt((a.r - b.r) * (a.r - b.r) + (a.g - b.g) * (a.g - b.g) + (a.b - b.b) * (a.b - b.b));
}

}  // namespace

TEST(MenuFacesWindow, EveryCharactersMouthBandShowsItsOwnDarkColourAndNoneOfTheBarrelThroughIt) {
  if (!display_available()) {
    if (on_ci()) FAIL() << "CI needs a display (the test command starts Xvfb)";
    GTEST_SKIP() << "no display";
  }
  scene_test::GameWorld game;
  std::string error;
  auto window = render::GlWindow::create({.width = kWidth, .height = kHeight, .hidden = true}, error);
  ASSERT_NE(window, nullptr) << error;
  auto renderer = render::GlRenderer::create(error);
  ASSERT_NE(renderer, nullptr) << error;
  World& world = game.world;
  world.input().set_screen_size({kWidth, kHeight});
  world.load_scene("Main");
  game.Run(2);
  const render::RenderFrame& frame = world.system<render::RenderSystem>()->build_frame(world, float(kWidth) / kHeight);
  const Image seen = renderer->capture(frame, world.textures(), nullptr, kWidth, kHeight);
  render::Camera* camera = render::Camera::main(world);
  ASSERT_NE(camera, nullptr);

  const scenes::MenuValues values;
  int characters = 0;
  for (const std::string& name : {values.bot1Name, values.bot2Name, std::string(MainScenePlayer::kRealPlayer)}) {
    GameObject* character = world.find(name);
    ASSERT_NE(character, nullptr) << name;
    ++characters;
    GameObject* cannon = character->child(0);
    ASSERT_TRUE(cannon && cannon->name() == "Cannon") << name;
    GameObject* mouth = cannon->find_child("Mouth");
    ASSERT_NE(mouth, nullptr) << name;
    const Color barrel = cannon->get<render::MeshRenderer>()->material().color("_Color");
    const Color band = mouth->get<render::MeshRenderer>()->material().color("_Color");
    // A grid over the middle of the band's front face, the face that looks at the menu's camera.
    int samples = 0, barrel_like = 0;
    const Mat4 to_world = mouth->transform().local_to_world();
    for (int i = -3; i <= 3; ++i)
      for (int j = -3; j <= 3; ++j) {
        const Vec3 point = to_world.transform_point({i * 0.1f, j * 0.1f, 0.5f});
        const auto screen = camera->world_to_screen(point, {kWidth, kHeight});
        ASSERT_TRUE(screen) << name;
        const int x = static_cast<int>(screen->x), y = kHeight - 1 - static_cast<int>(screen->y);
        ASSERT_TRUE(x >= 0 && x < kWidth && y >= 0 && y < kHeight) << name << " is on screen";
        const Color c = seen.pixel(x, y);
        ++samples;
        if (Distance(c, barrel) < Distance(c, band)) ++barrel_like;
      }
    EXPECT_EQ(barrel_like, 0) << name << ": " << barrel_like << " of " << samples
                              << " points of the mouth band show the barrel's colour";
  }
  EXPECT_EQ(characters, 3);
}
