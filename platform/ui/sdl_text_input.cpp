/*
 * Connects SDL's typing to the interface in both directions. The control switches SDL text input
 * on for a given area and off again, remembering which state it is in, while a switch over SDL
 * events hands typed text, text still being composed, Backspace and Enter to the UiSystem and
 * returns its answer.
 */
#include "platform/ui/sdl_text_input.h"

#include <SDL.h>

#include <cmath>

#include "platform/ui/ui_system.h"

namespace platform::ui {

namespace {
class SdlTextInput : public TextInputControl {
 public:
  explicit SdlTextInput(int screen_height) : height_(screen_height) {
    SDL_SetHint(SDL_HINT_IME_SHOW_UI, "1");
    SDL_StopTextInput();
  }
  ~SdlTextInput() override { if (active_) SDL_StopTextInput(); }
  // The interface's y points up, so the area's top edge is max.y: with a height of 1080, a max.y
  // of 300 becomes 780 from the top.
  void start(const Rect& area) override {
    // SDL's rectangle is in window pixels with y down.
    SDL_Rect r{static_cast<int>(std::lround(area.min.x)), static_cast<int>(std::lround(height_ - area.max.y)),
               static_cast<int>(std::lround(area.size().x)), static_cast<int>(std::lround(area.size().y))};
    SDL_SetTextInputRect(&r);
    SDL_StartTextInput();
    active_ = true;
  }
  void stop() override {
    SDL_StopTextInput();
    active_ = false;
  }
  bool active() const override { return active_; }

 private:
  int height_;
  bool active_ = false;
};
}  // namespace

std::unique_ptr<TextInputControl> make_sdl_text_input(int screen_height) {
  return std::make_unique<SdlTextInput>(screen_height);
}

bool feed_sdl_event(UiSystem& ui, const SDL_Event& e) {
  switch (e.type) {
    case SDL_TEXTINPUT:
      return ui.text_typed(e.text.text);
    case SDL_TEXTEDITING:
      return ui.text_composing(e.edit.text);
    case SDL_KEYDOWN:
      // These keys produce no SDL_TEXTINPUT event, so they are taken from the key-down event.
      if (e.key.keysym.sym == SDLK_BACKSPACE) return ui.key_backspace();
      if (e.key.keysym.sym == SDLK_RETURN || e.key.keysym.sym == SDLK_KP_ENTER) return ui.key_submit();
      return false;
    default:
      return false;
  }
}

}  // namespace platform::ui
