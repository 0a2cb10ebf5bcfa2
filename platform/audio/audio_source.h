// An audio source on a scene object: a volume and overlapping one-shot clips.
#pragma once

#include <string>
#include <string_view>

#include "platform/core/component.h"

namespace platform::audio {

/// Plays clips once each, on top of one another; nothing is cancelled. Every one-shot is written
/// to the world's event record as kind "sound" (name = clip, detail = the volume), heard or not.
/// The volume applies to clips already playing too, so muting silences them at once.
class AudioSource : public Component {
  TILEFALL_COMPONENT(AudioSource)

 public:
  AudioSource();
  float volume() const { return volume_; }
  /// Sets the volume, clamped to 0..1 (NaN reads as 0).
  void set_volume(float v);
  /// Plays `clip` once (see AudioBackend for clip names).
  void play_one_shot(std::string_view clip);

  void describe(FieldVisitor& v) override;

 private:
  float volume_ = 1;
  int id_;
};

}  // namespace platform::audio
