#include "tools/make_sounds/synth.h"

#include <algorithm>
#include <cmath>

namespace tools {

namespace {
constexpr double kTau = 6.283185307179586;

// A small fixed-seed generator so every build makes the same bytes.
struct Noise {
  std::uint32_t s = 0x2545F491u;
  float next() {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    return static_cast<float>(s) / 2147483648.0f - 1.0f;
  }
};

void normalise(std::vector<float>& v, float peak) {
  float m = 0;
  for (float x : v) m = std::max(m, std::abs(x));
  if (m > 0)
    for (float& x : v) x *= peak / m;
}
}  // namespace

Clip make_hit_splat() {
  const int n = kSampleRate * 18 / 100;
  Clip c{"hit_splat", std::vector<float>(n)};
  Noise noise;
  float lp = 0, phase = 0;
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / kSampleRate;
    // Noise through a low-pass whose cutoff falls: a bright slap that turns into a wet smear.
    const float cutoff = 0.55f * std::exp(-t * 18.0f) + 0.04f;
    lp += cutoff * (noise.next() - lp);
    const float noise_env = std::exp(-t * 22.0f) * std::min(1.0f, t * 900.0f);
    // A thump that drops from 180 Hz to 70 Hz.
    const float f = 70.0f + 110.0f * std::exp(-t * 30.0f);
    phase += static_cast<float>(kTau) * f / kSampleRate;
    const float thump = std::sin(phase) * std::exp(-t * 28.0f);
    c.samples[i] = 0.8f * lp * noise_env * 3.0f + 0.6f * thump;
  }
  normalise(c.samples, 0.85f);
  return c;
}

Clip make_kill_pop() {
  const int n = kSampleRate * 26 / 100;
  Clip c{"kill_pop", std::vector<float>(n)};
  Noise noise;
  float phase = 0;
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / kSampleRate;
    // A tone rising from 420 Hz to about 1300 Hz, with a second harmonic for body.
    const float f = 420.0f + 880.0f * (1.0f - std::exp(-t * 25.0f));
    phase += static_cast<float>(kTau) * f / kSampleRate;
    const float env = std::min(1.0f, t * 400.0f) * std::exp(-t * 14.0f);
    const float tone = std::sin(phase) + 0.35f * std::sin(2 * phase);
    const float click = noise.next() * std::exp(-t * 350.0f);
    c.samples[i] = 0.7f * tone * env + 0.5f * click;
  }
  normalise(c.samples, 0.8f);
  return c;
}

Clip make_victory_jingle() {
  const int n = kSampleRate * 110 / 100;
  Clip c{"victory_jingle", std::vector<float>(n, 0.0f)};
  // C5, E5, G5, then C6 held: each note a bell-like tone (fundamental, octave, a touch of fifth).
  const float notes[] = {523.25f, 659.25f, 783.99f, 1046.5f};
  const float starts[] = {0.0f, 0.12f, 0.24f, 0.36f};
  const float lengths[] = {0.16f, 0.16f, 0.16f, 0.74f};
  for (int k = 0; k < 4; ++k) {
    const int first = static_cast<int>(starts[k] * kSampleRate);
    const int count = static_cast<int>(lengths[k] * kSampleRate);
    for (int i = 0; i < count && first + i < n; ++i) {
      const float t = static_cast<float>(i) / kSampleRate;
      const float w = static_cast<float>(kTau) * notes[k] * t;
      const float decay = k == 3 ? 4.5f : 9.0f;
      // A quick rise, an exponential ring and a last fade so no note ends in a click.
      const float env = std::min(1.0f, t * 250.0f) * std::exp(-t * decay) *
                        std::min(1.0f, (lengths[k] - t) * 40.0f);
      c.samples[first + i] += env * (std::sin(w) + 0.3f * std::sin(2 * w) + 0.12f * std::sin(1.5f * w));
    }
  }
  normalise(c.samples, 0.75f);
  return c;
}

Clip make_button_tap() {
  const int n = kSampleRate * 7 / 100;
  Clip c{"button_tap", std::vector<float>(n)};
  Noise noise;
  float phase = 0, lp = 0;
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / kSampleRate;
    // A wooden knock: a tone sliding from 900 Hz down to 600 Hz over a breath of filtered noise.
    const float f = 600.0f + 300.0f * std::exp(-t * 60.0f);
    phase += static_cast<float>(kTau) * f / kSampleRate;
    lp += 0.2f * (noise.next() - lp);
    const float env = std::min(1.0f, t * 2000.0f) * std::exp(-t * 70.0f);
    c.samples[i] = env * (std::sin(phase) + 0.4f * lp);
  }
  normalise(c.samples, 0.6f);
  return c;
}

// One bell-like note of `freq` Hz added to `out` from `start` seconds for `length` seconds.
void add_note(std::vector<float>& out, float freq, float start, float length, float decay, float gain) {
  const int first = static_cast<int>(start * kSampleRate);
  const int count = static_cast<int>(length * kSampleRate);
  for (int i = 0; i < count && first + i < static_cast<int>(out.size()); ++i) {
    const float t = static_cast<float>(i) / kSampleRate;
    const float w = static_cast<float>(kTau) * freq * t;
    // A quick rise, an exponential ring and a last fade so no note ends in a click.
    const float env = std::min(1.0f, t * 250.0f) * std::exp(-t * decay) * std::min(1.0f, (length - t) * 40.0f);
    out[first + i] += gain * env * (std::sin(w) + 0.3f * std::sin(2 * w) + 0.12f * std::sin(1.5f * w));
  }
}

Clip make_pickup_chime() {
  Clip c{"pickup_chime", std::vector<float>(kSampleRate * 30 / 100, 0.0f)};
  // Two quick rising notes, a fifth apart: something good was taken.
  add_note(c.samples, 880.0f, 0.0f, 0.12f, 14.0f, 1.0f);
  add_note(c.samples, 1318.5f, 0.07f, 0.22f, 12.0f, 1.0f);
  normalise(c.samples, 0.7f);
  return c;
}

Clip make_tiles_fall() {
  const int n = kSampleRate * 45 / 100;
  Clip c{"tiles_fall", std::vector<float>(n)};
  Noise noise;
  float lp = 0, phase = 0;
  for (int i = 0; i < n; ++i) {
    const float t = static_cast<float>(i) / kSampleRate;
    // A low rumble of dark noise with a falling tone under it: stone giving way.
    lp += 0.05f * (noise.next() - lp);
    const float f = 55.0f + 90.0f * std::exp(-t * 6.0f);
    phase += static_cast<float>(kTau) * f / kSampleRate;
    const float fade = std::min(1.0f, (0.45f - t) * 30.0f);
    const float env = std::min(1.0f, t * 60.0f) * std::exp(-t * 6.5f) * fade;
    // A few knocks of tiles against one another on top.
    const float knock = (std::fmod(t, 0.09f) < 0.01f ? noise.next() : 0.0f) * std::exp(-t * 5.0f);
    c.samples[i] = env * (2.5f * lp + 0.6f * std::sin(phase)) + 0.25f * knock * fade;
  }
  normalise(c.samples, 0.8f);
  return c;
}

Clip make_countdown_tick() {
  Clip c{"countdown_tick", std::vector<float>(kSampleRate * 20 / 100, 0.0f)};
  // One short, clear beep: a step of the countdown.
  add_note(c.samples, 660.0f, 0.0f, 0.2f, 16.0f, 1.0f);
  normalise(c.samples, 0.65f);
  return c;
}

Clip make_countdown_go() {
  Clip c{"countdown_go", std::vector<float>(kSampleRate * 40 / 100, 0.0f)};
  // The same beep an octave higher with its fifth, held longer: the battle opens.
  add_note(c.samples, 1320.0f, 0.0f, 0.4f, 7.0f, 1.0f);
  add_note(c.samples, 1980.0f, 0.0f, 0.4f, 9.0f, 0.4f);
  normalise(c.samples, 0.75f);
  return c;
}

Clip make_defeat_sting() {
  Clip c{"defeat_sting", std::vector<float>(kSampleRate * 100 / 100, 0.0f)};
  // Three notes falling by steps (G4, E-flat 4, C4), the last held and sinking: the battle is lost.
  add_note(c.samples, 392.0f, 0.0f, 0.2f, 8.0f, 1.0f);
  add_note(c.samples, 311.13f, 0.16f, 0.2f, 8.0f, 1.0f);
  add_note(c.samples, 261.63f, 0.32f, 0.68f, 4.0f, 1.1f);
  normalise(c.samples, 0.75f);
  return c;
}

Clip make_level_up() {
  Clip c{"level_up", std::vector<float>(kSampleRate * 100 / 100, 0.0f)};
  // A quick climb up a major scale to the octave, then the chord rung together: a new level.
  const float climb[] = {523.25f, 587.33f, 659.25f, 783.99f, 880.0f};
  for (int k = 0; k < 5; ++k) add_note(c.samples, climb[k], 0.06f * static_cast<float>(k), 0.1f, 12.0f, 0.8f);
  for (float f : {1046.5f, 1318.5f, 1568.0f}) add_note(c.samples, f, 0.32f, 0.68f, 4.0f, 0.6f);
  normalise(c.samples, 0.75f);
  return c;
}

std::vector<Clip> make_all_clips() {
  return {make_hit_splat(),      make_kill_pop(),   make_victory_jingle(), make_button_tap(),
          make_pickup_chime(),   make_tiles_fall(), make_countdown_tick(), make_countdown_go(),
          make_defeat_sting(),   make_level_up()};
}

std::vector<std::uint8_t> wav_bytes(const std::vector<float>& samples) {
  std::vector<std::uint8_t> out;
  auto u32 = [&](std::uint32_t v) { for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(v >> (8 * i))); };
  auto u16 = [&](std::uint16_t v) { out.push_back(static_cast<std::uint8_t>(v)); out.push_back(static_cast<std::uint8_t>(v >> 8)); };
  auto tag = [&](const char* t) { for (int i = 0; i < 4; ++i) out.push_back(static_cast<std::uint8_t>(t[i])); };
  const std::uint32_t data_bytes = static_cast<std::uint32_t>(samples.size() * 2);
  tag("RIFF"); u32(36 + data_bytes); tag("WAVE");
  tag("fmt "); u32(16); u16(1); u16(1); u32(kSampleRate); u32(kSampleRate * 2); u16(2); u16(16);
  tag("data"); u32(data_bytes);
  for (float s : samples) {
    const long v = std::lround(std::clamp(s, -1.0f, 1.0f) * 32767.0f);
    u16(static_cast<std::uint16_t>(static_cast<std::int16_t>(v)));
  }
  return out;
}

}  // namespace tools
