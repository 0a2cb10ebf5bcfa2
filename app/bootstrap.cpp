#include "app/bootstrap.h"

#include <cstdio>
#include <cstdlib>

#include "driver/driver.h"
#include "platform/app/headless_loop.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/settings.h"

namespace tilefall {

std::unique_ptr<platform::World> make_world(const platform::AppOptions& options, Backend backend) {
  (void)backend;
  auto world = std::make_unique<platform::World>();
  if (options.seed) world->random().reseed(*options.seed);
  world->set_language(options.language ? *options.language : platform::language_from_environment());
  world->set_settings(std::make_shared<platform::SettingsStore>(
      platform::SettingsStore::default_directory(options.settings_dir)));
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
  const int frames = platform::run_headless(*world, options.frames < 0 ? 60 * 180 : options.frames, options.frame_time);
  std::printf("Ran %d frames, game time %.2f s.\n", frames, world->time().now());
  return 0;
}
}  // namespace

int run(const platform::AppOptions& options) {
  // Each mode adds its branch here.
  if (options.driver) {
    return driver::run_driver_on_stdio(options, [](const platform::AppOptions& o) {
      return make_world(o, o.window ? Backend::Window : Backend::Headless);
    });
  }
  if (options.headless || !has_display()) return run_headless_battle(options);
  return run_headless_battle(options);
}

}  // namespace tilefall
