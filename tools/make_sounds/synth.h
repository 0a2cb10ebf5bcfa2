// The game's effect sounds, synthesised: a paint-hit splat, a kill pop, a victory jingle, a button
// tap, a pickup chime, a falling ring of tiles, the countdown's two beeps, a defeat sting and a
// level-up jingle, as 16-bit mono WAV.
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
/// Two quick rising notes, for a pickup taken.
Clip make_pickup_chime();
/// A low rumble with knocks, for a ring of tiles falling away.
Clip make_tiles_fall();
/// A short beep, for the countdown's first word.
Clip make_countdown_tick();
/// A higher, longer beep, for the word that opens the battle.
Clip make_countdown_go();
/// Three falling notes, the last held, for a defeat.
Clip make_defeat_sting();
/// A climb up a scale to a rung chord, for a new level.
Clip make_level_up();
/// Every clip the game uses, in a fixed order.
std::vector<Clip> make_all_clips();

/// The bytes of a 16-bit mono PCM WAV file of `samples` at kSampleRate.
std::vector<std::uint8_t> wav_bytes(const std::vector<float>& samples);

}  // namespace tools
