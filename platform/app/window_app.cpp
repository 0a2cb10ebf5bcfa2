#include "platform/app/window_app.h"

#include <SDL2/SDL.h>

#include <algorithm>
#include <cstdio>
#include <memory>
#include <optional>
#include <vector>

#include "platform/app/app_pause.h"
#include "platform/app/desktop_input.h"
#include "platform/app/main_loop.h"
#include "platform/app/safe_area.h"
#include "platform/core/world.h"
#include "platform/render/gl_renderer.h"
#include "platform/render/png.h"
#include "platform/render/render_system.h"

namespace platform {

namespace {

std::string key_name(SDL_Keycode key) {
  switch (key) {
    case SDLK_LEFT: return "Left";
    case SDLK_RIGHT: return "Right";
    case SDLK_UP: return "Up";
    case SDLK_DOWN: return "Down";
    case SDLK_ESCAPE: return "Escape";
    case SDLK_AC_BACK: return "Escape";  // a phone's back button does what Escape does on the desktop
    case SDLK_SPACE: return "Space";
    case SDLK_RETURN: return "Return";
    case SDLK_BACKSPACE: return "Backspace";
    default: return SDL_GetKeyName(key);  // letters come as "W", "A", ...
  }
}

// How the loop's events reach its pause: whether a lost focus waits for a tap (the desktop) or
// goes with the focus (a phone), and whether the loop hears the taps itself (a pause that is not
// the world's own, which the world's input does not reach).
struct PauseRules {
  bool focus_waits_for_tap = true;
  bool loop_hears_taps = false;
};

// The window lost the focus or came back to it, was minimised or restored.
void window_pause_event(Uint8 event, AppPause& pause, DesktopInput& input, const PauseRules& rules, bool& redraw) {
  const bool lost = event == SDL_WINDOWEVENT_FOCUS_LOST || event == SDL_WINDOWEVENT_MINIMIZED;
  const bool back = event == SDL_WINDOWEVENT_FOCUS_GAINED || event == SDL_WINDOWEVENT_RESTORED;
  if (lost) {
    input.release_all();
    // Drawn once more as it pauses, so that whatever the pause puts up shows.
    if (!pause.paused()) redraw = true;
  }
  if (!rules.focus_waits_for_tap) {
    if (lost) pause.pause();
    else if (back) pause.resume();
    return;
  }
  // The desktop: the game waits for the player's click whatever the focus does next; only a
  // minimised window, which nobody sees, stops drawing.
  if (lost) pause.pause_until_tap();
  if (event == SDL_WINDOWEVENT_MINIMIZED) pause.pause();
  if (event == SDL_WINDOWEVENT_RESTORED) {
    pause.resume();
    redraw = true;
  }
}

// Hands SDL's events to the input translator and the pause, first waiting up to `wait_ms` for one
// to come; false when the window was closed. `redraw` is set when the window asks to be drawn again.
bool pump_events(DesktopInput& input, AppPause* pause, const PauseRules& rules, std::vector<SDL_GameController*>& pads,
                 const std::function<bool(const SDL_Event&)>& hook, int wait_ms, bool& redraw, bool& low_memory) {
  SDL_Event e;
  bool open = true;
  redraw = false;
  low_memory = false;
  for (bool have = wait_ms > 0 ? SDL_WaitEventTimeout(&e, wait_ms) != 0 : SDL_PollEvent(&e) != 0; have;
       have = SDL_PollEvent(&e) != 0) {
    if (e.type != SDL_QUIT && hook && hook(e)) continue;
    switch (e.type) {
      case SDL_QUIT:
      case SDL_APP_TERMINATING: open = false; break;
      // A phone's lifecycle: SDL says so before the app goes to the background (nothing may be
      // drawn from then on) and once it is in front again.
      case SDL_APP_WILLENTERBACKGROUND:
        input.release_all();
        if (pause) pause->pause();
        break;
      case SDL_APP_DIDENTERFOREGROUND:
        if (pause) pause->resume();
        redraw = true;
        break;
      case SDL_APP_LOWMEMORY: low_memory = true; break;
      case SDL_MOUSEBUTTONDOWN:
        // Touches arrive as touches; whatever SDL still makes of them as mouse events is dropped.
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
          input.mouse_down({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
          if (pause && rules.loop_hears_taps) pause->tap();
        }
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID)
          input.mouse_move({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)},
                           (e.motion.state & SDL_BUTTON_LMASK) != 0);
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          input.mouse_up({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
        break;
      case SDL_FINGERDOWN:
        input.touch_down(e.tfinger.fingerId, {e.tfinger.x, e.tfinger.y});
        if (pause && rules.loop_hears_taps) pause->tap();
        break;
      case SDL_FINGERMOTION: input.touch_move(e.tfinger.fingerId, {e.tfinger.x, e.tfinger.y}); break;
      case SDL_FINGERUP: input.touch_up(e.tfinger.fingerId, {e.tfinger.x, e.tfinger.y}); break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        input.key(key_name(e.key.keysym.sym), e.type == SDL_KEYDOWN, e.key.repeat != 0);
        break;
      case SDL_CONTROLLERDEVICEADDED:
        if (SDL_GameController* pad = SDL_GameControllerOpen(e.cdevice.which)) pads.push_back(pad);
        break;
      case SDL_CONTROLLERAXISMOTION: {
        SDL_GameController* pad = SDL_GameControllerFromInstanceID(e.caxis.which);
        if (!pad) break;
        const float x = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTX) / 32767.0f;
        const float y = SDL_GameControllerGetAxis(pad, SDL_CONTROLLER_AXIS_LEFTY) / 32767.0f;
        input.stick({x, -y});
        break;
      }
      case SDL_WINDOWEVENT:
        if (e.window.event == SDL_WINDOWEVENT_EXPOSED || e.window.event == SDL_WINDOWEVENT_SHOWN ||
            e.window.event == SDL_WINDOWEVENT_SIZE_CHANGED)
          redraw = true;
        if (pause) window_pause_event(e.window.event, *pause, input, rules, redraw);
        break;
      default: break;
    }
  }
  return open;
}

double seconds_now() {
  return static_cast<double>(SDL_GetPerformanceCounter()) / static_cast<double>(SDL_GetPerformanceFrequency());
}

render::RenderSystem& render_system(World& world) {
  auto* system = world.system<render::RenderSystem>();
  return system ? *system : world.add_system<render::RenderSystem>();
}

// The one way a picture is taken, by the loop's screenshot and by SnapshotWindow alike: the world's
// current frame at the world's screen size, with the interface that `ui` gives (laid out for that
// size) over it.
Image capture_screen(World& world, render::GlRenderer& renderer, const std::function<const UiDrawList*()>& ui) {
  const Vec2 size = world.input().screen_size();
  const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
  const render::RenderFrame& scene = render_system(world).build_frame(world, h > 0 ? size.x / size.y : 1.0f);
  const UiDrawList* list = ui ? ui() : nullptr;
  return renderer.capture(scene, world.textures(), list, w, h);
}

}  // namespace

namespace {

// What the window loop keeps from pass to pass. It lives on the heap, held by the passes, since in
// a browser they run after run_window has been left.
struct WindowLoop {
  WindowLoop(World& w, const WindowAppConfig& c, std::shared_ptr<void> k, std::unique_ptr<render::GlWindow> win,
             std::unique_ptr<render::GlRenderer> gl)
      : world(w), config(c), keep(std::move(k)), window(std::move(win)), renderer(std::move(gl)),
        system(render_system(w)), input(w.input()), world_pause(w.system<AppPause>()),
        pause(config.pause ? *config.pause : world_pause ? *world_pause : own_pause.emplace(w)),
        rules{config.focus_loss_waits_for_tap, &pause != world_pause},
        pause_listener(config.on_pause ? pause.add_listener(config.on_pause) : 0),
        screenshot(config.screenshot.has_value()),
        frames(config.screenshot_frames > 0 ? config.screenshot_frames : 90),
        // The browser's page gets control back after every pass, so there a paused loop only looks.
        pacing(loop_may_wait() ? config.paused_wait_ms : 0) {}

  bool pass();
  void close();

  World& world;
  const WindowAppConfig config;
  std::shared_ptr<void> keep;
  std::unique_ptr<render::GlWindow> window;
  std::unique_ptr<render::GlRenderer> renderer;  // after the window: GL objects go before their context
  render::RenderSystem& system;
  DesktopInput input;
  std::optional<AppPause> own_pause;
  AppPause* world_pause;
  AppPause& pause;
  const PauseRules rules;
  // The loop's listener goes when the loop does; the caller's pause may outlive it.
  const int pause_listener;
  std::vector<SDL_GameController*> pads;
  const bool screenshot;
  const int frames;
  LoopPacing pacing;
  int exit_code = 0;
  int frames_run = 0;
  int passes = 0;
  std::string error;
};

// One pass of the loop: false once the window closes, the world quits or the screenshot is done.
bool WindowLoop::pass() {
  ++passes;
  // A screenshot run keeps the game running whatever the focus does.
  // Only the background stops frames and drawing: a game paused by the player or by a lost focus
  // draws on, frozen, under its sign.
  bool redraw = false, low_memory = false;
  if (!pump_events(input, screenshot ? nullptr : &pause, rules, pads, config.on_event,
                   pacing.event_wait_ms(!screenshot && pause.in_background()), redraw, low_memory))
    return false;
  if (low_memory) {
    world.low_memory();
    renderer->drop_caches(world.textures());
  }
  const Vec2 size = window->drawable_size();
  input.set_screen(size, window->window_size());
  // SDL is asked only when the config gives no insets of its own.
  world.input().set_safe_insets(config.safe_insets ? *config.safe_insets
                                                   : system_safe_insets(static_cast<SDL_Window*>(window->native()),
                                                                        size, window->window_size()));
  input.update();

  const LoopPass step = pacing.next(seconds_now(), !screenshot && pause.in_background(), redraw);
  if (step.frame) {
    float dt = screenshot ? config.screenshot_frame_time : step.dt;
    if (!screenshot && config.before_frame && !config.before_frame(dt)) return false;
    world.frame(dt);
    if (!screenshot && config.after_frame) config.after_frame(dt);
    ++frames_run;
  }
  if (screenshot && frames_run >= frames) {
    const Image shot = capture_screen(world, *renderer, config.ui);
    if (!render::write_png(shot, *config.screenshot, error)) {
      std::fprintf(stderr, "tilefall: %s\n", error.c_str());
      exit_code = 1;
    } else {
      std::printf("Wrote %s (%dx%d, frame %d).\n", config.screenshot->c_str(), shot.width, shot.height, frames_run);
    }
    return false;
  }
  if (step.draw) {
    const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    const render::RenderFrame& scene = system.build_frame(world, h > 0 ? size.x / size.y : 1.0f);
    renderer->draw(scene, world.textures(), config.ui ? config.ui() : nullptr, w, h);
    window->swap();
  }
  if (!screenshot && config.max_frames >= 0 && passes >= config.max_frames) return false;
  if (!screenshot && world.quit_requested()) return false;
  return true;
}

// After the last pass: lets go of what the loop took, the world's own pause first.
void WindowLoop::close() {
  if (pause_listener) pause.remove_listener(pause_listener);
  // A pause of the loop's own goes with the loop; the world goes on without it.
  if (own_pause) own_pause->release();
  for (SDL_GameController* pad : pads) SDL_GameControllerClose(pad);
  pads.clear();
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  renderer.reset();  // GL objects go before their context
}

}  // namespace

int run_window(World& world, const WindowAppConfig& config, std::shared_ptr<void> keep) {
  std::string error;
  auto window = render::GlWindow::create(config.window, error);
  if (!window) {
    std::fprintf(stderr, "tilefall: %s\n", error.c_str());
    return 1;
  }
  auto renderer = render::GlRenderer::create(error);
  if (!renderer) {
    std::fprintf(stderr, "tilefall: %s\n", error.c_str());
    return 1;
  }
  SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER);
  // A phone's back button arrives as a key (SDLK_AC_BACK) instead of closing the app.
  SDL_SetHint(SDL_HINT_ANDROID_TRAP_BACK_BUTTON, "1");
  // The click that brings the window back into focus reaches the game: it is the tap that goes on.
  SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
  auto loop = std::make_shared<WindowLoop>(world, config, std::move(keep), std::move(window), std::move(renderer));
  if (loop->config.on_started) loop->config.on_started();
  // In the browser this returns to the page at once and the passes follow there.
  run_main_loop([loop] { return loop->pass(); }, [loop] { loop->close(); });
  return loop->exit_code;
}

std::unique_ptr<SnapshotWindow> SnapshotWindow::open(std::string& error, render::GlApi api, Vec2 size) {
  std::unique_ptr<SnapshotWindow> shot(new SnapshotWindow());
  render::GlWindowConfig config;
  config.width = static_cast<int>(size.x);
  config.height = static_cast<int>(size.y);
  config.vsync = false;
  config.api = api;
  shot->window_ = render::GlWindow::create(config, error);
  if (!shot->window_) return nullptr;
  shot->renderer_ = render::GlRenderer::create(error);
  if (!shot->renderer_) return nullptr;
  return shot;
}

SnapshotWindow::~SnapshotWindow() {
  renderer_.reset();  // GL objects go before their context
  window_.reset();
}

Vec2 SnapshotWindow::screen_size() const { return window_->drawable_size(); }

bool SnapshotWindow::shoot(World& world, const std::function<const UiDrawList*()>& ui, const std::string& file,
                           std::string& error) {
  // The picture is what the game's window of this size shows; the screen size the world runs at
  // is given back afterwards, and the interface laid out for it again.
  Input& input = world.input();
  const Vec2 session_screen = input.screen_size();
  const Vec2 size = screen_size();
  if (size.x > 0 && size.y > 0) input.set_screen_size(size);
  const Image image = capture_screen(world, *renderer_, ui);
  input.set_screen_size(session_screen);
  if (ui) ui();
  return render::write_png(image, file, error);
}

}  // namespace platform
