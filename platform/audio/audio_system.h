// The sound service: owns the backend that audio sources play through.
#pragma once

#include <memory>

#include "platform/audio/audio_backend.h"
#include "platform/core/system.h"

namespace platform::audio {

class AudioSystem : public System {
 public:
  /// Uses `backend`, or a recording backend when none is given.
  explicit AudioSystem(std::unique_ptr<AudioBackend> backend = nullptr);

  AudioBackend& backend() { return *backend_; }
  /// Pauses everything (the window lost focus) and resumes it.
  void pause();
  void resume();
  bool paused() const { return paused_; }

 private:
  std::unique_ptr<AudioBackend> backend_;
  bool paused_ = false;
};

}  // namespace platform::audio
