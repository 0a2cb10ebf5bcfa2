/*
 * Passes pause and resume on to the backend only when the state really changes, so a repeated call
 * has no effect.
 */
#include "platform/audio/audio_system.h"

namespace platform::audio {

AudioSystem::AudioSystem(std::unique_ptr<AudioBackend> backend)
    : backend_(backend ? std::move(backend) : std::make_unique<RecordingAudioBackend>()) {}

void AudioSystem::pause() {
  if (paused_) return;
  paused_ = true;
  backend_->pause();
}

void AudioSystem::resume() {
  if (!paused_) return;
  paused_ = false;
  backend_->resume();
}

}  // namespace platform::audio
