#include "app/bootstrap.h"

#include "app/game_services.h"
#include "app/headless_runs.h"
#include "app/page_driver.h"

#include <cstdio>
#include <cstdlib>

#include <algorithm>
#include <chrono>
#include <optional>

#include "autopilot/autopilot.h"
#include "autopilot/headless_battles.h"
#include "autopilot/replay.h"
#include "battle/scene_names.h"
#include "driver/driver.h"
#include "platform/ads/simulated_ads.h"
#include "platform/app/browser_page.h"
#include "platform/app/main_loop.h"
#include "platform/app/open_url.h"
#include "platform/app/pref_path.h"
#include "platform/app/window_app.h"
#include "platform/core/log.h"
#include "platform/core/resources.h"
#include "platform/core/settings.h"
#include "platform/core/small_file.h"
#include "platform/core/time.h"
#include "platform/core/world.h"
#include "platform/ui/ui_system.h"
#include "platform/ui/sdl_text_input.h"
#include "platform/app/locale_sdl.h"
#include "platform/audio/audio_system.h"
#include "platform/render/camera.h"
#include "scenes/scenes.h"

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
  // A recorded or replayed battle runs its ads on game time too, so that they answer alike.
  const bool played = window && !options.driver && !options.screenshot && !options.record && !options.replay;
  const auto clock = played ? SimulatedAdsConfig::Clock::Wall : SimulatedAdsConfig::Clock::Game;
  const std::filesystem::path settings = world.settings().file();
  world.add_system<platform::ads::SimulatedAds>(
      world, SimulatedAdsConfig::of(mode, clock),
      platform::ads::read_ad_identifiers(settings.empty() ? settings : settings.parent_path() / platform::ads::kAdIdentifiersFile));
}
}  // namespace

// The settings folder: the flag's, the environment's, and otherwise the desktop's data folder, or on
// a phone the app's own folder that SDL gives (in the browser, the one the page keeps in its storage).
static std::filesystem::path settings_directory(const platform::AppOptions& options) {
#if TILEFALL_PHONE || defined(__EMSCRIPTEN__)
  const char* env = std::getenv("TILEFALL_SETTINGS_DIR");
  if (!options.settings_dir && !(env && *env))
    if (auto dir = platform::app_pref_dir()) return *dir;
#endif
  return platform::SettingsStore::default_directory(options.settings_dir);
}

static platform::SafeInsets safe_insets_of(const std::array<float, 4>& ltrb) { return {ltrb[0], ltrb[1], ltrb[2], ltrb[3]}; }

std::unique_ptr<platform::World> make_world(const platform::AppOptions& options, Backend backend) {
  const bool window = backend == Backend::Window;
  auto world = std::make_unique<platform::World>();
  // Runs without a window take the flag's insets as they are (the window sets them every frame).
  if (options.safe_area) world->input().set_safe_insets(safe_insets_of(*options.safe_area));
  if (options.seed) world->random().reseed(*options.seed);
  // Headless runs take the language from the flag or the environment only, so they replay the same.
  world->set_language(window ? platform::choose_language(options.language)
                             : options.language.value_or(platform::language_from_environment()));
  world->set_settings(std::make_shared<platform::SettingsStore>(settings_directory(options)));
  add_simulated_ads(*world, options, window);
  install_game(*world, ServiceChoice{window, true});
  if (!options.driver) world->events().set_limit(kGameEventLimit);
  // A headless run outside the driver only plays battles and prints their lines: nobody looks.
  if (!window && !options.driver) world->set_watched(false);
  if (window) see_panels_through_the_camera(*world);
  return world;
}

namespace {
// Runs that nobody watches (a headless battle, a driver session) never open a browser: a link
// the game follows is written to the event record instead, where tools can read it.
void record_links_instead_of_opening_them() {
  platform::set_url_opener([](const std::string& url, platform::World* world) {
    if (world)
      world->events().record("link", url, "", world->time().frame());
    return true;
  });
}
bool has_display() { return platform::window_possible(); }

// Hooks the interface and text input to the window loop (sound follows the world's pause).
void connect_window_services(platform::World& world, platform::WindowAppConfig& config) {
  auto* ui = world.system<platform::ui::UiSystem>();
  platform::World* w = &world;
  if (ui) {
    config.ui = [ui] { return &ui->draw_list(); };
    config.on_event = [ui](const SDL_Event& e) { return platform::ui::feed_sdl_event(*ui, e); };
    config.on_started = [ui, w] {
      ui->set_text_input(platform::ui::make_sdl_text_input(static_cast<int>(w->input().screen_size().y)));
    };
  }
}

// Everything a windowed run keeps while its window is open. It lives on the heap and the window's
// loop holds it too: in a browser the page runs the loop after run_windowed has been left.
struct WindowedRun {
  platform::AppOptions given, options;
  std::optional<autopilot::Recording> recording;
  std::unique_ptr<platform::World> world;
  platform::WindowAppConfig config;
  int frame = 0;
  autopilot::BattleEnd end;
  std::optional<autopilot::Recorder> recorder;
  std::optional<autopilot::Autopilot> pilot;
  int record_status = 0;
  std::shared_ptr<autopilot::Playback> playback;

  // Writes the recording of the battle so far, once; 1 when it cannot be written.
  int finish_recording() {
    if (!recorder) return 0;
    const auto r = recorder->Finish(*world, frame, end.ending());
    recorder.reset();
    if (!write_recording(*options.record, r)) return 1;
    std::printf("Recorded the battle of seed %llu (%d frames, %s) in %s.\n", static_cast<unsigned long long>(r.seed),
                r.end_frame, autopilot::OutcomeText(r.outcome).c_str(), options.record->c_str());
    return 0;
  }
};

// The window (or the screenshot) on the first scene the game loads: the menu, else the battle.
// A recording or a replay opens on the battle itself, and only that battle is recorded or replayed.
int run_windowed(const platform::AppOptions& given) {
  auto run = std::make_shared<WindowedRun>();
  WindowedRun* r = run.get();
  r->given = given;
  r->options = given;
  platform::AppOptions& options = r->options;
  if (given.replay) {
    r->recording = read_recording(*given.replay);
    if (!r->recording) return 1;
    options = replay_options(given, *r->recording);
  }
  if (options.record || options.replay) {
    options.scene = kSampleScene;
    if (!options.seed) options.seed = seed_from_the_clock();
  }
  r->world = make_world(options, Backend::Window);
  platform::World* w = r->world.get();
#ifdef __EMSCRIPTEN__
  // The page's lifecycle and back button as the phone's, and the driver's requests on the page.
  w->add_system<platform::BrowserPage>(*w);
  answer_driver_requests_on_the_page(*w);
#endif
  if (r->recording) give_recorded_profile(*w, *r->recording);
  const std::string scene = options.scene.value_or(std::string(w->has_scene(kMainScene) ? kMainScene : kSampleScene));
  w->load_scene(scene);
  platform::WindowAppConfig& config = r->config;
  if (options.gles) config.window.api = platform::render::GlApi::Es;
  if (options.size) {
    config.window.width = options.size->first;
    config.window.height = options.size->second;
  }
  if (options.safe_area) config.safe_insets = safe_insets_of(*options.safe_area);
  config.edge_smoothing = options.edge_smoothing;
  connect_window_services(*w, config);
  if (options.screenshot) {
    config.screenshot = options.screenshot;
    if (options.frames > 0) config.screenshot_frames = options.frames;
    config.screenshot_frame_time = options.frame_time;
  } else if (options.frames >= 0) {
    config.max_frames = options.frames;
  }

  // The battle's frames, for a recording or a replay; the battle counts as over once decided and
  // its end steps have run, as in a headless run.
  if (options.autopilot && options.autopilot != "off" && !options.replay)
    r->pilot.emplace(*autopilot::SkillNamed(*options.autopilot), *options.seed);
  if (options.record && !options.screenshot) {
    r->recorder.emplace(*w, *options.seed);
    config.before_frame = [r](float& dt) {
      // Only frames a recording can hold are played, so that it reads back and replays as played.
      dt = std::clamp(dt, platform::Time::kMinFrame, platform::Time::kMaxFrame);
      if (r->pilot && r->recorder) r->pilot->Steer(*r->world);
      return true;
    };
    config.after_frame = [r](float dt) {
      if (!r->recorder) return;
      r->recorder->After(*r->world, r->frame++, dt);
      if (r->end.Over(*r->world)) r->record_status = r->finish_recording();
    };
  } else if (r->recording && !options.screenshot) {
    r->playback = std::make_shared<autopilot::Playback>(*r->recording);
    std::string note = r->playback->SceneNote(*w);
    if (note.empty()) note = r->playback->BuildNote();
    if (!note.empty()) std::fprintf(stderr, "tilefall: %s: %s\n", options.replay->c_str(), note.c_str());
    // The window closes at the first frame that differs from the recording, rather than going
    // on with a battle that was never played; once the recording has ended it stays open.
    config.before_frame = [r](float& dt) {
      r->world->input().discard_queued();  // the recording steers, not the mouse
      return r->playback->Before(*r->world, r->frame, dt) || r->playback->difference().empty();
    };
    config.after_frame = [r](float) {
      const bool was_same = r->playback->difference().empty();
      r->playback->After(*r->world, r->frame++);
      if (was_same && !r->playback->difference().empty())
        std::fprintf(stderr, "tilefall: %s: %s\n", r->given.replay->c_str(), r->playback->difference().c_str());
    };
  } else if (r->pilot && !options.screenshot) {
    config.before_frame = [r](float&) {
      r->pilot->Steer(*r->world);
      return true;
    };
  }
  const int status = platform::run_window(*w, config, run);
  if (r->recorder) r->record_status = r->finish_recording();  // the window closed before the battle ended
  if (r->playback && !r->playback->difference().empty()) return 1;  // said when it happened
  return status != 0 ? status : r->record_status;
}
}  // namespace

int run(const platform::AppOptions& given) {
  // A scene the game does not have is refused, rather than an empty loop played in its place.
  if (given.scene && !given.driver) {
    platform::World scenes;
    scenes::RegisterScenes(scenes);
    if (const std::string unknown = unknown_scene(scenes, *given.scene); !unknown.empty()) {
      std::fprintf(stderr, "tilefall: %s\n", unknown.c_str());
      return 2;
    }
  }
  // Where a recording goes is asked before the battle, so that none is played for nothing.
  if (given.record && !given.driver) {
    if (const std::string problem = platform::small_file_unwritable(*given.record); !problem.empty()) {
      std::fprintf(stderr, "tilefall: cannot record to %s: %s\n", given.record->c_str(), problem.c_str());
      return 1;
    }
  }
  // A driver session keeps the engine's fixed seed when given none, so that its tools and tests
  // replay alike; every other launch plays a battle of its own.
  const platform::AppOptions options = given.driver ? given : with_a_seed(given);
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
      const auto api = options.gles ? platform::render::GlApi::Es : platform::render::default_gl_api();
      const platform::Vec2 size = options.size ? platform::Vec2{static_cast<float>(options.size->first),
                                                                 static_cast<float>(options.size->second)}
                                               : platform::Vec2{540, 960};
      const bool smoothing = options.edge_smoothing;
      auto window = [snapshots, api, size, smoothing](std::string& error) -> platform::SnapshotWindow* {
        if (!*snapshots) *snapshots = platform::SnapshotWindow::open(error, api, size, smoothing);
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
  if (options.headless || !has_display() || options.battles > 1) {
    if (!options.headless && !has_display() && !options.replay) {
      const auto plan = battle_plan(options, "fair");
      if (options.record)
        std::printf("Tilefall: no display, so this is a headless battle played by %s, recorded in %s.\n",
                    pilot_name(plan).c_str(), options.record->c_str());
      else
        std::printf("Tilefall: no display, so this is a headless battle played by %s.\n", pilot_name(plan).c_str());
    }
    record_links_instead_of_opening_them();
    return run_headless_battles(options);
  }
  return run_windowed(options);
}

}  // namespace tilefall
