#include "platform/render/gl_window.h"

#include <SDL2/SDL.h>
#if TILEFALL_GLES_ONLY
#include <GLES3/gl3.h>
#else
#define GL_GLEXT_PROTOTYPES 1
#include <GL/gl.h>
#endif

#include <cstdlib>
#include <string>
#include <string_view>

namespace platform::render {

namespace {

// The value of TILEFALL_GL when it is set to something, or null.
const char* api_from_environment() {
  const char* v = std::getenv("TILEFALL_GL");
  return v && *v ? v : nullptr;
}

}  // namespace

bool gl_es_only_build() { return TILEFALL_GLES_ONLY != 0; }

GlApi default_gl_api() {
  if (gl_es_only_build()) return GlApi::Es;
  const char* v = api_from_environment();
  return v && std::string_view(v) == "es" ? GlApi::Es : GlApi::Desktop;
}

const char* gl_api_name(GlApi api) { return api == GlApi::Es ? "es" : "desktop"; }

bool software_renderer() {
  const auto* name = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  const std::string_view r = name ? name : "";
  return r.find("llvmpipe") != r.npos || r.find("softpipe") != r.npos || r.find("SwiftShader") != r.npos;
}

struct GlWindow::Impl {
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  GlApi api = GlApi::Desktop;
};

std::unique_ptr<GlWindow> GlWindow::create(const GlWindowConfig& config, std::string& error) {
  // A touch must arrive once, as a touch: no synthesised mouse events, and no touch events made
  // from the mouse.
  SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
  SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
  if (const char* v = api_from_environment(); v && std::string_view(v) != "es" && std::string_view(v) != "desktop") {
    error = std::string("TILEFALL_GL must be \"es\" or \"desktop\", not \"") + v + "\"";
    return nullptr;
  }
  if (config.api == GlApi::Desktop && gl_es_only_build()) {
    error = "this build draws with OpenGL ES only";
    return nullptr;
  }
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    error = std::string("cannot open a display: ") + SDL_GetError();
    return nullptr;
  }
  const bool es = config.api == GlApi::Es;
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MAJOR_VERSION, 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_MINOR_VERSION, es ? 0 : 3);
  SDL_GL_SetAttribute(SDL_GL_CONTEXT_PROFILE_MASK, es ? SDL_GL_CONTEXT_PROFILE_ES : SDL_GL_CONTEXT_PROFILE_CORE);
  SDL_GL_SetAttribute(SDL_GL_DOUBLEBUFFER, 1);
  SDL_GL_SetAttribute(SDL_GL_DEPTH_SIZE, 24);
  Uint32 flags = SDL_WINDOW_OPENGL | SDL_WINDOW_ALLOW_HIGHDPI;
  flags |= config.hidden ? SDL_WINDOW_HIDDEN : SDL_WINDOW_SHOWN;
  if (config.resizable) flags |= SDL_WINDOW_RESIZABLE;
  // Smooth edges where the display offers a multisampled surface; a plain one where it does not.
  SDL_Window* window = nullptr;
  SDL_GLContext context = nullptr;
  std::string failure;
  const int wanted = config.samples > 1 ? config.samples : 0;
  for (const int samples : {wanted, 0}) {
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, samples > 1 ? 1 : 0);
    SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, samples);
    window = SDL_CreateWindow(config.title.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED, config.width,
                              config.height, flags);
    if (!window) {
      failure = std::string("cannot open a window: ") + SDL_GetError();
    } else if ((context = SDL_GL_CreateContext(window))) {
      // A software rasteriser pays for every sample on the CPU, several times the frame's cost:
      // there the window's surface stays plain (pictures taken with capture are still smooth).
      if (samples == 0 || config.samples_in_software || !software_renderer()) break;
      SDL_GL_DeleteContext(context);
      context = nullptr;
      SDL_DestroyWindow(window);
      window = nullptr;
    } else {
      failure = std::string(es ? "cannot get an OpenGL ES 3.0 context: " : "cannot get an OpenGL 3.3 core context: ") +
                SDL_GetError();
      SDL_DestroyWindow(window);
      window = nullptr;
    }
    if (samples == 0) break;
  }
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLEBUFFERS, 0);
  SDL_GL_SetAttribute(SDL_GL_MULTISAMPLESAMPLES, 0);
  if (!window || !context) {
    error = failure;
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  SDL_GL_MakeCurrent(window, context);
  SDL_GL_SetSwapInterval(config.vsync ? 1 : 0);
  std::unique_ptr<GlWindow> w(new GlWindow());
  w->impl_ = std::make_unique<Impl>();
  w->impl_->window = window;
  w->impl_->context = context;
  w->impl_->api = config.api;
  return w;
}

GlWindow::~GlWindow() {
  if (!impl_) return;
  SDL_GL_DeleteContext(impl_->context);
  SDL_DestroyWindow(impl_->window);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
  // The last SDL user also lets go of what SDL keeps on the side (its D-Bus connection).
  if (SDL_WasInit(SDL_INIT_EVERYTHING) == 0) SDL_Quit();
}

void GlWindow::swap() { SDL_GL_SwapWindow(impl_->window); }

Vec2 GlWindow::drawable_size() const {
  int w = 0, h = 0;
  SDL_GL_GetDrawableSize(impl_->window, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

Vec2 GlWindow::window_size() const {
  int w = 0, h = 0;
  SDL_GetWindowSize(impl_->window, &w, &h);
  return {static_cast<float>(w), static_cast<float>(h)};
}

std::string GlWindow::renderer_name() const {
  const auto* s = reinterpret_cast<const char*>(glGetString(GL_RENDERER));
  return s ? s : "";
}

GlApi GlWindow::api() const { return impl_->api; }

std::string GlWindow::version() const {
  const auto* s = reinterpret_cast<const char*>(glGetString(GL_VERSION));
  return s ? s : "";
}

void* GlWindow::native() const { return impl_->window; }

}  // namespace platform::render
