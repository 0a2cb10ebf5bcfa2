// An SDL2 window with an OpenGL 3.3 core context (or a hidden one for offscreen drawing).
// SDL and GL stay inside the .cpp; callers see only this class.
#pragma once

#include <memory>
#include <string>

#include "platform/core/math.h"

namespace platform::render {

struct GlWindowConfig {
  int width = 540;  // in screen points; the drawable may have more pixels on high-DPI screens
  int height = 960;
  std::string title = "Tilefall";
  bool hidden = false;
  bool resizable = true;
  bool vsync = true;
};

class GlWindow {
 public:
  /// Opens the window and its context and makes the context current. Null, with `error` set, when
  /// there is no display or no OpenGL 3.3 context to be had.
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
  /// The SDL window, for the app loop's event handling (an SDL_Window*).
  void* native() const;

 private:
  GlWindow() = default;
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace platform::render
