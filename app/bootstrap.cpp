#include "app/bootstrap.h"

#include <cstdio>
#include <cstdlib>

#include "driver/driver.h"
#include "platform/app/headless_loop.h"
#include "platform/app/window_app.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/settings.h"
#include "platform/render/render_system.h"
#include "battle/battle_outcome.h"
#include "platform/haptics/haptics.h"
#include "platform/navigation/navigation_system.h"
#include "platform/physics/physics_system.h"
#include "platform/ui/ui_system.h"
#include "scenes/scenes.h"

namespace tilefall {

std::unique_ptr<platform::World> make_world(const platform::AppOptions& options, Backend backend) {
  (void)backend;
  auto world = std::make_unique<platform::World>();
  if (options.seed) world->random().reseed(*options.seed);
  world->set_language(options.language ? *options.language : platform::language_from_environment());
  world->set_settings(std::make_shared<platform::SettingsStore>(
      platform::SettingsStore::default_directory(options.settings_dir)));
  // Rendering state, animation and paint; headless runs keep the paint on the CPU.
  world->add_system<platform::render::RenderSystem>();
  // The game's services and scenes.
  world->add_system<platform::PhysicsSystem>();
  world->add_system<platform::NavigationSystem>();
  world->add_system<platform::ui::UiSystem>(*world);
  world->add_system<platform::haptics::Haptics>(*world);
  scenes::RegisterScenes(*world);
  return world;
}

namespace {
bool has_display() {
  const char* d = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (d && *d) || (w && *w);
}

int run_headless_battle(const platform::AppOptions& options) {
  auto world = make_world(options, Backend::Headless);
  const std::string scene = options.scene.value_or("SampleScene");
  if (!world->has_scene(scene)) {
    std::printf("Tilefall: there is no game yet (no scene \"%s\"); the engine ran its empty loop.\n", scene.c_str());
    const int frames = platform::run_headless(*world, options.frames < 0 ? 60 : options.frames, options.frame_time);
    std::printf("Ran %d frames, game time %.2f s.\n", frames, world->time().now());
    return 0;
  }
  world->load_scene(scene);
  // Play until the battle is decided (a short coda lets the end-of-battle steps run) or the limit.
  std::string outcome;
  int after = 0;
  const int frames = platform::run_headless(*world, options.frames < 0 ? 60 * 180 : options.frames, options.frame_time,
                                            [&] {
                                              if (outcome.empty()) outcome = BattleOutcome(*world);
                                              return !outcome.empty() && ++after > 30;
                                            });
  std::printf("%s after %.2f s of game time (%d frames).\n", outcome.empty() ? "Undecided" : outcome.c_str(),
              world->time().now(), frames);
  return 0;
}
// The window (or the screenshot) on the first scene the game loads: the menu, else the battle.
int run_windowed(const platform::AppOptions& options) {
  auto world = make_world(options, Backend::Window);
  const std::string scene = options.scene.value_or(world->has_scene("Main") ? "Main" : "SampleScene");
  if (world->has_scene(scene)) world->load_scene(scene);
  platform::WindowAppConfig config;
  if (options.screenshot) {
    config.screenshot = options.screenshot;
    if (options.frames > 0) config.screenshot_frames = options.frames;
    config.screenshot_frame_time = options.frame_time;
  } else if (options.frames >= 0) {
    config.max_frames = options.frames;
  }
  return platform::run_window(*world, config);
}
}  // namespace

int run(const platform::AppOptions& options) {
  // Each mode adds its branch here.
  if (options.driver) {
    return driver::run_driver_on_stdio(options, [](const platform::AppOptions& o) {
      return make_world(o, o.window ? Backend::Window : Backend::Headless);
    });
  }
  if (options.screenshot) {
    if (!has_display()) {
      std::fprintf(stderr, "tilefall: --screenshot needs a display (DISPLAY is not set; run it under Xvfb)\n");
      return 1;
    }
    return run_windowed(options);
  }
  if (options.headless || !has_display()) return run_headless_battle(options);
  return run_windowed(options);
}

}  // namespace tilefall
