#include "platform/audio/page_audio.h"

#ifdef __EMSCRIPTEN__
#include <emscripten/emscripten.h>
#include <emscripten/em_js.h>

// SDL keeps its context in Module.SDL2.audioContext. Resuming may be refused until the player has
// touched the page; the first touch resumes it then (sdl_audio_web_pre.js).
EM_JS(void, tilefall_hold_page_audio, (int held), {
  var sdl = Module["SDL2"];
  var context = sdl && sdl.audioContext;
  if (!context) return;
  var change = held ? context.suspend() : context.resume();
  if (change && change.catch) change.catch(function() {});
});

namespace platform::audio {

void hold_page_audio(bool held) { tilefall_hold_page_audio(held ? 1 : 0); }

}  // namespace platform::audio
#endif
