// A clip that plays once each time its object is shown.
#pragma once

#include <string>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace platform::audio {

class AudioSource;

/// Each time it becomes active (its object shown, or it is enabled on a shown object), plays
/// `clip` once on `source`, or on the audio source of its own object while `source` reads none;
/// with neither, or no clip, nothing plays and one line is logged.
class SoundOnShow : public Component {
  TILEFALL_COMPONENT(SoundOnShow)
 public:
  /// The clip's name, as AudioBackend names clips ("victory_jingle").
  std::string clip;
  /// The source to play on, so the clip follows that source's volume; none reads the own object's.
  Handle<AudioSource> source;

  void describe(FieldVisitor& v) override;

 protected:
  void on_shown() override;
};

}  // namespace platform::audio
