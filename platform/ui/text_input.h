// The platform's text input (on-screen keyboard, IME) as the interface switches it. The SDL
// backend is in sdl_text_input.h, for the window loop's wiring only.
#pragma once

#include "platform/ui/rect_transform.h"

namespace platform::ui {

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

}  // namespace platform::ui
