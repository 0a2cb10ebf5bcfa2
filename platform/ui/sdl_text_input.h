// SDL's text input behind the interface's TextInputControl, and SDL's typing events handed to the
// focused field. Only the window loop's wiring includes this; game code sees text_input.h alone.
#pragma once

#include <memory>

#include "platform/ui/text_input.h"

union SDL_Event;

namespace platform::ui {

class UiSystem;

/// SDL's text input. SDL turns text input on by itself when its video starts on the desktop; this
/// turns it off when made (make it after SDL's video is up) so it runs only while a field has focus.
std::unique_ptr<TextInputControl> make_sdl_text_input(int screen_height);

/// Hands an SDL text, editing or key event to the focused field; true if the interface used it.
bool feed_sdl_event(UiSystem& ui, const SDL_Event& event);

}  // namespace platform::ui
