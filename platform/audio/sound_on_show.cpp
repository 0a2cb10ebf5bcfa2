/*
 * Plays the component's clip through an AudioSource on each on_shown call, leaving volume and
 * recording to that source.
 */
#include "platform/audio/sound_on_show.h"

#include "platform/audio/audio_source.h"
#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/object.h"

namespace platform::audio {

void SoundOnShow::describe(FieldVisitor& v) {
  TILEFALL_FIELD(v, clip);
  TILEFALL_FIELD(v, source);
}

void SoundOnShow::on_shown() {
  // A handle whose target is gone also reads as none, so the own object's source then takes over.
  AudioSource* on = source ? source.get() : object().get<AudioSource>();
  if (clip.empty() || !on) {
    log_warning("SoundOnShow on \"{}\": {}; nothing played", object().name(),
                clip.empty() ? "no clip" : "no audio source");
    return;
  }
  on->play_one_shot(clip);
}

}  // namespace platform::audio
