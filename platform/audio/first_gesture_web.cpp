#include "platform/audio/first_gesture.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/em_js.h>

// SDL's audio keeps its context in Module.SDL2.audioContext. The listeners stay for the page's
// lifetime and look the context up at each event, so one that SDL makes again is resumed too.
EM_JS(void, tilefall_start_sound_with_first_gesture, (), {
  if (Module.tilefallSoundGesture) return;
  var resume = function() {
    var sdl = Module["SDL2"];
    var context = sdl && sdl.audioContext;
    if (context && context.state === "suspended" && typeof context.resume === "function")
      context.resume().catch(function() {});
  };
  Module.tilefallSoundGesture = resume;
  ["pointerdown", "touchstart", "touchend", "mousedown", "keydown"].forEach(function(kind) {
    window.addEventListener(kind, resume, {capture: true, passive: true});
  });
});

namespace platform::audio {

void start_sound_with_first_gesture() { tilefall_start_sound_with_first_gesture(); }

}  // namespace platform::audio
#endif
