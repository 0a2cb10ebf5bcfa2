// The browser's audio context under SDL's: a paused game lets the page's audio go quiet entirely,
// as a phone's app in the background gives up its sound, instead of playing silence
// (page_audio_web.cpp). Elsewhere the mixer's own pause is all there is.
#pragma once

namespace platform::audio {

#ifdef __EMSCRIPTEN__
/// Suspends the page's audio context, or resumes it; a context SDL has not made yet is left alone.
void hold_page_audio(bool held);
#else
/// Nothing to hold outside a browser.
inline void hold_page_audio(bool) {}
#endif

}  // namespace platform::audio
