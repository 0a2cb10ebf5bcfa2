#include "app/bootstrap.h"

#include "app/game_services.h"

#include <cstdio>
#include <cstdlib>

#include "driver/driver.h"
#include "platform/ads/simulated_ads.h"
#include "platform/app/headless_loop.h"
#include "platform/app/open_url.h"
#include "platform/app/window_app.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/settings.h"
#include "battle/battle_outcome.h"
#include "results/kill_the_enemy.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/sdl_text_input.h"
#include "platform/app/locale_sdl.h"
#include "platform/audio/audio_system.h"
#include "platform/render/camera.h"

namespace tilefall {

namespace {
// World-space panels (the bots' level badges) reach the screen through the main camera, at the
// screen size of the moment, so that the window, its screenshot and the driver's all show them.
void see_panels_through_the_camera(platform::World& world) {
  auto* ui = world.system<platform::ui::UiSystem>();
  if (!ui) return;
  platform::World* w = &world;
  ui->set_world_to_screen([w](platform::Vec3 p) -> std::optional<platform::Vec3> {
    auto* camera = platform::render::Camera::main(*w);
    if (!camera) return std::nullopt;
    return camera->world_to_screen(p, w->input().screen_size());
  });
}

// The simulated ad services, with the identifiers from the settings folder. The game's own window
// hears their answers from their thread on the wall clock; headless runs, screenshots and the
// driver count game time, so that each replays the same.
void add_simulated_ads(platform::World& world, const platform::AppOptions& options, bool window) {
  using platform::ads::SimulatedAdsConfig;
  const auto mode = platform::ads::parse_ads_mode(options.ads.value_or("ok")).value_or(platform::ads::AdsMode::Ok);
  const bool played = window && !options.driver && !options.screenshot;
  const auto clock = played ? SimulatedAdsConfig::Clock::Wall : SimulatedAdsConfig::Clock::Game;
  const std::filesystem::path settings = world.settings().file();
  world.add_system<platform::ads::SimulatedAds>(
      world, SimulatedAdsConfig::of(mode, clock),
      platform::ads::read_ad_identifiers(settings.empty() ? settings : settings.parent_path() / platform::ads::kAdIdentifiersFile));
}
}  // namespace

std::unique_ptr<platform::World> make_world(const platform::AppOptions& options, Backend backend) {
  const bool window = backend == Backend::Window;
  auto world = std::make_unique<platform::World>();
  if (options.seed) world->random().reseed(*options.seed);
  // Headless runs take the language from the flag or the environment only, so they replay the same.
  world->set_language(window ? platform::choose_language(options.language)
                             : options.language.value_or(platform::language_from_environment()));
  world->set_settings(std::make_shared<platform::SettingsStore>(
      platform::SettingsStore::default_directory(options.settings_dir)));
  add_simulated_ads(*world, options, window);
  install_game(*world, ServiceChoice{window, true});
  if (window) see_panels_through_the_camera(*world);
  return world;
}

namespace {
// Runs that nobody watches (a headless battle, a driver session) never open a browser: a link
// the game follows is written to the event record instead, where tools can read it.
void record_links_instead_of_opening_them() {
  platform::set_url_opener([](const std::string& url) {
    if (platform::World* world = platform::World::current())
      world->events().record("link", url, "", world->time().frame());
    return true;
  });
}
bool has_display() {
  const char* d = std::getenv("DISPLAY");
  const char* w = std::getenv("WAYLAND_DISPLAY");
  return (d && *d) || (w && *w);
}

int run_headless_battle(const platform::AppOptions& options) {
  record_links_instead_of_opening_them();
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
  std::printf("%s after %.2f s of game time (%d frames)", outcome.empty() ? "Undecided" : outcome.c_str(),
              world->time().now(), frames);
  if (const KilltheEnemy* feed = KilltheEnemy::instance.get())
    std::printf("; the player killed %d bot%s and placed %d of 8", feed->KillCount, feed->KillCount == 1 ? "" : "s",
                outcome == "Victory" ? 1 : feed->RankCount);
  std::printf(".\n");
  return 0;
}
// Hooks the interface, sound and text input to the window loop.
void connect_window_services(platform::World& world, platform::WindowAppConfig& config) {
  auto* ui = world.system<platform::ui::UiSystem>();
  auto* audio = world.system<platform::audio::AudioSystem>();
  platform::World* w = &world;
  if (ui) {
    config.ui = [ui] { return &ui->draw_list(); };
    config.on_event = [ui](const SDL_Event& e) { return platform::ui::feed_sdl_event(*ui, e); };
    config.on_started = [ui, w] {
      ui->set_text_input(platform::ui::make_sdl_text_input(static_cast<int>(w->input().screen_size().y)));
    };
  }
  if (audio)
    config.on_pause = [audio](bool paused) {
      if (paused) audio->pause();
      else audio->resume();
    };
}

// The window (or the screenshot) on the first scene the game loads: the menu, else the battle.
int run_windowed(const platform::AppOptions& options) {
  auto world = make_world(options, Backend::Window);
  const std::string scene = options.scene.value_or(world->has_scene("Main") ? "Main" : "SampleScene");
  if (world->has_scene(scene)) world->load_scene(scene);
  platform::WindowAppConfig config;
  connect_window_services(*world, config);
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
    record_links_instead_of_opening_them();
    driver::DriverHooks hooks;
    driver::WorldFactory factory = [](const platform::AppOptions& o) {
      return make_world(o, o.window ? Backend::Window : Backend::Headless);
    };
    if (options.window) {
      // One window for the whole session, opened with its first world. The worlds run at the
      // window's screen size, as in the game's own window, so a screenshot shows what it would.
      auto snapshots = std::make_shared<std::unique_ptr<platform::SnapshotWindow>>();
      auto window = [snapshots](std::string& error) -> platform::SnapshotWindow* {
        if (!*snapshots) *snapshots = platform::SnapshotWindow::open(error);
        return snapshots->get();
      };
      factory = [factory, window](const platform::AppOptions& o) {
        auto world = factory(o);
        std::string error;  // told at the first screenshot, which tries again
        if (platform::SnapshotWindow* shots = window(error)) world->input().set_screen_size(shots->screen_size());
        return world;
      };
      hooks.screenshot = [window](platform::World& world, const std::string& file) -> std::string {
        std::string error;
        platform::SnapshotWindow* shots = window(error);
        if (!shots) return error;
        auto* ui = world.system<platform::ui::UiSystem>();
        // The interface is laid out for whatever screen size the shot puts in place.
        std::function<const platform::UiDrawList*()> layout;
        if (ui)
          layout = [ui] {
            ui->refresh();
            return &ui->draw_list();
          };
        if (!shots->shoot(world, layout, file, error)) return error;
        return "";
      };
    }
    return driver::run_driver_on_stdio(options, factory, hooks);
  }
  if (options.screenshot) {
    if (!has_display()) {
      std::fprintf(stderr, "tilefall: --screenshot needs a display (DISPLAY is not set; run it under Xvfb)\n");
      return 1;
    }
    return run_windowed(options);
  }
  if (options.headless || !has_display()) {
    if (!options.headless)
      std::printf("Tilefall: no display, so this is a headless battle in which nobody steers the player.\n");
    return run_headless_battle(options);
  }
  return run_windowed(options);
}

}  // namespace tilefall
