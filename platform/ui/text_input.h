// The platform's text input (on-screen keyboard, IME) as the interface switches it.
#pragma once

#include <memory>

#include "platform/ui/rect_transform.h"

union SDL_Event;

namespace platform::ui {

class UiSystem;

/// Started while a text field has focus and stopped otherwise.
class TextInputControl {
 public:
  virtual ~TextInputControl() = default;
  /// Starts text input; `area` (screen pixels, y up) is where the IME may place its window.
  virtual void start(const Rect& area) = 0;
  virtual void stop() = 0;
  virtual bool active() const = 0;
};

/// Keeps only the on/off state (headless runs and tests).
class HeadlessTextInput : public TextInputControl {
 public:
  void start(const Rect&) override { active_ = true; ++starts; }
  void stop() override { active_ = false; }
  bool active() const override { return active_; }
  int starts = 0;

 private:
  bool active_ = false;
};

/// SDL's text input. SDL turns text input on by itself when its video starts on the desktop; this
/// turns it off when made (make it after SDL's video is up) so it runs only while a field has focus.
std::unique_ptr<TextInputControl> make_sdl_text_input(int screen_height);

/// Hands an SDL text, editing or key event to the focused field; true if the interface used it.
bool feed_sdl_event(UiSystem& ui, const SDL_Event& event);

}  // namespace platform::ui
