// The game's effect sounds, synthesised: a paint-hit splat, a kill pop, a victory jingle and a
// button tap, as 16-bit mono WAV.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace tools {

inline constexpr int kSampleRate = 22050;

/// A named clip and its samples in -1..1.
struct Clip {
  std::string name;
  std::vector<float> samples;
};

/// A wet, short splat: a burst of filtered noise over a falling low thump.
Clip make_hit_splat();
/// A bright pop: a fast rising tone with a click on top.
Clip make_kill_pop();
/// A short bright jingle: four rising notes of a major chord with a soft bell tail.
Clip make_victory_jingle();
/// A soft, short tap for interface buttons.
Clip make_button_tap();
/// Every clip the game uses, in a fixed order.
std::vector<Clip> make_all_clips();

/// The bytes of a 16-bit mono PCM WAV file of `samples` at kSampleRate.
std::vector<std::uint8_t> wav_bytes(const std::vector<float>& samples);

}  // namespace tools
