// An SDL2 window with an OpenGL 3.3 core or an OpenGL ES 3.0 context (or a hidden one for offscreen
// drawing). SDL and GL stay inside the .cpp; callers see only this class.
#pragma once

#include <memory>
#include <string>

#include "platform/core/math.h"

namespace platform::render {

/// Which OpenGL a window's context speaks: desktop OpenGL 3.3 core, or OpenGL ES 3.0 as phones have.
enum class GlApi { Desktop, Es };

/// The context a window gets when nobody asks for one: ES on an Android build or a build made for
/// ES only; otherwise what the environment variable TILEFALL_GL says ("es" or "desktop"), so that
/// the test command can run every window test on both; desktop when it is unset.
GlApi default_gl_api();
/// "desktop" or "es".
const char* gl_api_name(GlApi api);
/// True when this build can draw only with OpenGL ES (the Android build and its cross-check).
bool gl_es_only_build();
/// True when the current context draws on the CPU (Mesa's llvmpipe and softpipe, SwiftShader).
bool software_renderer();

struct GlWindowConfig {
  int width = 540;  // in screen points; the drawable may have more pixels on high-DPI screens
  int height = 960;
  std::string title = "Tilefall";
  bool hidden = false;
  bool resizable = true;
  bool vsync = true;
  GlApi api = default_gl_api();
  /// Samples per pixel of the window's surface, where the display offers them (0 for none), and
  /// whether to have them also on a software rasteriser, where they cost more than the frame.
  int samples = 4;
  bool samples_in_software = false;
};

class GlWindow {
 public:
  /// Opens the window and its context and makes the context current. Null, with `error` set, when
  /// there is no display or no context of the asked kind to be had (or TILEFALL_GL names neither).
  static std::unique_ptr<GlWindow> create(const GlWindowConfig& config, std::string& error);
  ~GlWindow();
  GlWindow(const GlWindow&) = delete;
  GlWindow& operator=(const GlWindow&) = delete;

  /// Shows the frame just drawn.
  void swap();
  /// The size of the drawing surface in pixels.
  Vec2 drawable_size() const;
  /// The size of the window in screen points (what mouse coordinates use).
  Vec2 window_size() const;
  /// The renderer string of the GL driver, such as "llvmpipe".
  std::string renderer_name() const;
  /// The kind of context the window has.
  GlApi api() const;
  /// The version string of the context, such as "OpenGL ES 3.2 Mesa 22.3.6".
  std::string version() const;
  /// The SDL window, for the app loop's event handling (an SDL_Window*).
  void* native() const;

 private:
  GlWindow() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::render
