// The windowed main loop: an SDL2 window, input, pausing in the background, the world's frames and
// drawing; and the screenshot run that renders a number of frames and writes the last one.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/core/ui_draw.h"
#include "platform/render/gl_window.h"

namespace platform::render {
class GlRenderer;
}

union SDL_Event;

namespace platform {

class World;

struct WindowAppConfig {
  render::GlWindowConfig window;  // 540 x 960 portrait, resizable, vsync
  /// The interface to draw over the scene this frame, or null for none.
  std::function<const UiDrawList*()> ui;
  /// Hears pauses (true) and resumes (false) when the window loses or regains focus.
  std::function<void(bool paused)> on_pause;
  /// Called once the window and its context exist (services that need SDL's video start here).
  std::function<void()> on_started;
  /// Sees every SDL event first; returning true keeps it from the game's pointer and key input
  /// (a focused text field takes typing this way).
  std::function<bool(const SDL_Event&)> on_event;
  /// When set, runs `screenshot_frames` frames of `screenshot_frame_time`, writes the last one
  /// to this PNG file and returns.
  std::optional<std::string> screenshot;
  int screenshot_frames = 90;
  float screenshot_frame_time = 1.0f / 60.0f;
  /// Closes the window after this many frames; below zero, runs until it is closed.
  int max_frames = -1;
};

/// Opens the window and runs until it is closed (or the screenshot is written). Adds a render
/// system to the world when it has none. Returns the exit code: 0, or 1 with a message on
/// standard error when there is no display, no OpenGL context, or the file cannot be written.
int run_window(World& world, const WindowAppConfig& config);

/// A window of its own that renders a world to a PNG on request (the driver's screenshot).
class SnapshotWindow {
 public:
  /// Opens the window and its renderer; null with `error` set when there is no display or GL.
  static std::unique_ptr<SnapshotWindow> open(std::string& error);
  ~SnapshotWindow();
  /// Renders the world as it is now (with `ui` over it) and writes the PNG; false with `error`.
  bool shoot(World& world, const UiDrawList* ui, const std::string& file, std::string& error);

 private:
  SnapshotWindow() = default;
  std::unique_ptr<render::GlWindow> window_;
  std::unique_ptr<render::GlRenderer> renderer_;
};

}  // namespace platform
