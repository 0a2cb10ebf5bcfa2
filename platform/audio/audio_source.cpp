/*
 * Passes volume changes and one-shot plays to the world's audio backend, tagged with an id no
 * other source in the process has. Without an AudioSystem the volume is still kept and each play
 * still recorded.
 */
#include "platform/audio/audio_source.h"

#include <atomic>
#include <cmath>
#include <fmt/format.h>

#include "platform/audio/audio_system.h"
#include "platform/core/fields.h"
#include "platform/core/world.h"

namespace platform::audio {

namespace {
// Worlds on other threads make sources too; an id is only ever told to the world's own backend.
int next_source_id() {
  static std::atomic<int> next{1};
  return next.fetch_add(1);
}
}  // namespace

AudioSource::AudioSource() : id_(next_source_id()) {}

void AudioSource::set_volume(float v) {
  const float clamped = std::isnan(v) ? 0.0f : clamp01(v);
  // An unchanged volume makes no backend call, so describe() can hand it back on every visit.
  if (clamped == volume_) return;
  volume_ = clamped;
  if (AudioSystem* s = world().system<AudioSystem>()) s->backend().set_source_volume(id_, volume_);
}

void AudioSource::play_one_shot(std::string_view clip) {
  World& w = world();
  w.events().record("sound", std::string(clip), fmt::format("volume={}", volume_), w.time().frame());
  if (AudioSystem* s = w.system<AudioSystem>()) s->backend().play(std::string(clip), volume_, id_);
}

void AudioSource::describe(FieldVisitor& v) {
  // The visitor works on a copy, so a written value passes the clamp and reaches the backend: 1.5
  // is stored as 1.
  float vol = volume_;
  v.field("volume", vol);
  set_volume(vol);
  v.method("play_one_shot", [this](const MethodCall& c) { play_one_shot(c.text(0)); });
}

}  // namespace platform::audio
