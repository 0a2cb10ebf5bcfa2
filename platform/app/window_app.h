// The windowed main loop: an SDL2 window, input, pausing in the background, the world's frames and
// drawing; and the screenshot run that renders a number of frames and writes the last one. Both
// screenshots, the loop's and SnapshotWindow's, are taken one way: the world at the size of the
// picture, with the interface laid out for that size.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "platform/app/loop_pacing.h"
#include "platform/core/input.h"
#include "platform/core/ui_draw.h"
#include "platform/render/gl_window.h"

namespace platform::render {
class GlRenderer;
}

union SDL_Event;

namespace platform {

class AppPause;
class World;

struct WindowAppConfig {
  render::GlWindowConfig window;  // 540 x 960 portrait, resizable, vsync
  /// Whether the renderer smooths the scene's edges where the window's surface has no samples.
  bool edge_smoothing = true;
  /// The interface to draw over the scene this frame (laid out by the frame for the world's screen
  /// size), or null for none.
  std::function<const UiDrawList*()> ui;
  /// Hears pauses (true) and resumes (false): focus and the phone's background, and the player's own.
  std::function<void(bool paused)> on_pause;
  /// The pause that focus changes and the phone's lifecycle drive, on the same world; null takes
  /// the world's own (world.system<AppPause>()) or, without one, makes the loop one of its own.
  AppPause* pause = nullptr;
  /// The screen's safe-area insets in drawable pixels (a flag on the desktop); without them a phone
  /// build asks SDL each frame, and the desktop has none.
  std::optional<SafeInsets> safe_insets;
  /// Called once the window and its context exist (services that need SDL's video start here).
  std::function<void()> on_started;
  /// Sees every SDL event first; returning true keeps it from the game's pointer and key input
  /// (a focused text field takes typing this way).
  std::function<bool(const SDL_Event&)> on_event;
  /// Before each frame of the game (not of a screenshot run), after the input has been read: may
  /// change the frame's time and the queued input (a replay puts its own in their place). Returning
  /// false closes the window instead of running the frame.
  std::function<bool(float& dt)> before_frame;
  /// After each frame of the game, with the time it ran (a recording notes it).
  std::function<void(float dt)> after_frame;
  /// When set, runs `screenshot_frames` frames of `screenshot_frame_time`, writes the last one
  /// to this PNG file and returns.
  std::optional<std::string> screenshot;
  int screenshot_frames = 90;
  float screenshot_frame_time = 1.0f / 60.0f;
  /// Closes the window after this many passes of the loop (a frame each while the game runs, a
  /// wait for events each while it is paused); below zero, runs until it is closed.
  int max_frames = -1;
  /// While in the background the loop runs no frames, draws again only when the window asks, and
  /// sleeps on its events, waking after at most this many milliseconds to look again. A screenshot
  /// run never pauses.
  int paused_wait_ms = LoopPacing::kPausedWaitMs;
  /// What the window losing the focus does. On the desktop (true) the game stops under its sign,
  /// draws on (so that the sign shows and an uncovered window is drawn again) and waits for a
  /// click on the window, focus coming back or not; a minimised window draws nothing until it is
  /// restored, paused the same way. On a phone (false) the focus goes with the app's lifecycle: it
  /// pauses as the background does and resumes with the focus.
  bool focus_loss_waits_for_tap = kFocusLossWaitsForTap;

#if defined(__ANDROID__) || defined(__EMSCRIPTEN__)
  // A page in a browser goes with its visibility and focus as a phone's app does: a player who comes
  // back to it finds the game going on.
  static constexpr bool kFocusLossWaitsForTap = false;
#else
  static constexpr bool kFocusLossWaitsForTap = true;
#endif
};

/// Opens the window and runs until it is closed, the world asks to quit (or the screenshot is
/// written). Adds a render system to the world when it has none. In the background (minimised,
/// SDL's will-enter-background) it runs no frames and draws nothing; a window that lost the focus
/// stops the game and draws on (see `focus_loss_waits_for_tap`); SDL's low-memory
/// signal makes the world and the renderer drop what they can build again. Returns the exit code: 0, or 1 with a message on
/// standard error when there is no display, no OpenGL context, or the file cannot be written.
/// `keep` is held for as long as the loop runs: what the config's calls use, where it is not the
/// caller's to keep (in a browser the page runs the loop after this call has been left).
int run_window(World& world, const WindowAppConfig& config, std::shared_ptr<void> keep = {});

/// A window of its own that renders a world to a PNG on request (the driver's screenshot).
class SnapshotWindow {
 public:
  /// Opens the window and its renderer on a context of this kind; null with `error` set when there
  /// is no display or no such context.
  static std::unique_ptr<SnapshotWindow> open(std::string& error, render::GlApi api = render::default_gl_api(),
                                              Vec2 size = {540, 960}, bool edge_smoothing = true);
  ~SnapshotWindow();
  /// The size of its pictures in pixels, the drawable of a game window; a session that is to look
  /// like the game's window runs its world at this screen size.
  Vec2 screen_size() const;
  /// Renders the world as it is now at this window's size and writes the PNG; false with `error`.
  /// `ui` lays the interface out for the world's screen size and returns it (or null for none); it
  /// is called for the picture's size and once more after it, when the world's own screen size is
  /// given back, so a shot changes nothing the game sees.
  bool shoot(World& world, const std::function<const UiDrawList*()>& ui, const std::string& file,
             std::string& error);

 private:
  SnapshotWindow() = default;
  std::unique_ptr<render::GlWindow> window_;
  std::unique_ptr<render::GlRenderer> renderer_;
};

}  // namespace platform
