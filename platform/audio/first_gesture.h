// Browsers keep a page silent until its player first touches it: the browser's game starts its
// sound with the first tap, click or key instead of at start (first_gesture_web.cpp).
#pragma once

namespace platform::audio {

#ifdef __EMSCRIPTEN__
/// Resumes the page's audio at the first pointer, touch or key event, and again whenever the
/// browser has suspended it; safe to call more than once.
void start_sound_with_first_gesture();
#else
/// Sound starts with the device everywhere else.
inline void start_sound_with_first_gesture() {}
#endif

}  // namespace platform::audio
