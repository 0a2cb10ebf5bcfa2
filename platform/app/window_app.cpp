#include "platform/app/window_app.h"

#include <SDL2/SDL.h>

#include <cstdio>
#include <memory>
#include <vector>

#include "platform/app/app_pause.h"
#include "platform/app/desktop_input.h"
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
    case SDLK_SPACE: return "Space";
    case SDLK_RETURN: return "Return";
    case SDLK_BACKSPACE: return "Backspace";
    default: return SDL_GetKeyName(key);  // letters come as "W", "A", ...
  }
}

// Hands SDL's events to the input translator and the pause; false when the window was closed.
bool pump_events(DesktopInput& input, AppPause* pause, std::vector<SDL_GameController*>& pads,
                 const std::function<bool(const SDL_Event&)>& hook) {
  SDL_Event e;
  bool open = true;
  while (SDL_PollEvent(&e)) {
    if (e.type != SDL_QUIT && hook && hook(e)) continue;
    switch (e.type) {
      case SDL_QUIT: open = false; break;
      case SDL_MOUSEBUTTONDOWN:
        // Touches arrive as touches; whatever SDL still makes of them as mouse events is dropped.
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          input.mouse_down({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
        break;
      case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID)
          input.mouse_move({static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)});
        break;
      case SDL_MOUSEBUTTONUP:
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT)
          input.mouse_up({static_cast<float>(e.button.x), static_cast<float>(e.button.y)});
        break;
      case SDL_FINGERDOWN: input.touch_down(e.tfinger.fingerId, {e.tfinger.x, e.tfinger.y}); break;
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
        if (!pause) break;
        if (e.window.event == SDL_WINDOWEVENT_FOCUS_LOST || e.window.event == SDL_WINDOWEVENT_MINIMIZED) {
          input.release_all();
          pause->pause();
        } else if (e.window.event == SDL_WINDOWEVENT_FOCUS_GAINED || e.window.event == SDL_WINDOWEVENT_RESTORED) {
          pause->resume();
        }
        break;
      default: break;
    }
  }
  return open;
}

}  // namespace

int run_window(World& world, const WindowAppConfig& config) {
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
  auto* system = world.system<render::RenderSystem>();
  if (!system) system = &world.add_system<render::RenderSystem>();

  DesktopInput input(world.input());
  AppPause pause(world);
  if (config.on_pause) pause.add_listener(config.on_pause);
  std::vector<SDL_GameController*> pads;
  if (config.on_started) config.on_started();
  const bool screenshot = config.screenshot.has_value();
  const int frames = config.screenshot_frames > 0 ? config.screenshot_frames : 90;

  int exit_code = 0;
  Uint64 last = SDL_GetPerformanceCounter();
  for (int frame = 1;; ++frame) {
    // A screenshot run keeps the game running whatever the focus does.
    if (!pump_events(input, screenshot ? nullptr : &pause, pads, config.on_event)) break;
    const Vec2 size = window->drawable_size();
    input.set_screen(size, window->window_size());
    input.update();

    const Uint64 now = SDL_GetPerformanceCounter();
    const float real_dt = static_cast<float>(now - last) / static_cast<float>(SDL_GetPerformanceFrequency());
    last = now;
    world.frame(screenshot ? config.screenshot_frame_time : real_dt);

    const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
    const render::RenderFrame& scene = system->build_frame(world, h > 0 ? size.x / size.y : 1.0f);
    const UiDrawList* ui = config.ui ? config.ui() : nullptr;
    if (screenshot && frame >= frames) {
      const Image shot = renderer->capture(scene, world.textures(), ui, w, h);
      if (!render::write_png(shot, *config.screenshot, error)) {
        std::fprintf(stderr, "tilefall: %s\n", error.c_str());
        exit_code = 1;
      } else {
        std::printf("Wrote %s (%dx%d, frame %d).\n", config.screenshot->c_str(), w, h, frame);
      }
      break;
    }
    renderer->draw(scene, world.textures(), ui, w, h);
    window->swap();
    if (!screenshot && config.max_frames >= 0 && frame >= config.max_frames) break;
  }
  for (SDL_GameController* pad : pads) SDL_GameControllerClose(pad);
  SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
  renderer.reset();  // GL objects go before their context
  return exit_code;
}

std::unique_ptr<SnapshotWindow> SnapshotWindow::open(std::string& error) {
  std::unique_ptr<SnapshotWindow> shot(new SnapshotWindow());
  render::GlWindowConfig config;
  config.vsync = false;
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

bool SnapshotWindow::shoot(World& world, const UiDrawList* ui, const std::string& file, std::string& error) {
  auto* system = world.system<render::RenderSystem>();
  if (!system) system = &world.add_system<render::RenderSystem>();
  const Vec2 size = window_->drawable_size();
  const int w = static_cast<int>(size.x), h = static_cast<int>(size.y);
  const render::RenderFrame& scene = system->build_frame(world, h > 0 ? size.x / size.y : 1.0f);
  const Image image = renderer_->capture(scene, world.textures(), ui, w, h);
  return render::write_png(image, file, error);
}

}  // namespace platform
