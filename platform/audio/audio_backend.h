// Where audio sources' clips are played: SDL2_mixer, or a recording backend for headless runs.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace platform::audio {

/// Plays clips by name ("hit_splat" is the resource "sounds/hit_splat.wav"). Each play belongs to
/// a source, whose volume can change while its clips play.
class AudioBackend {
 public:
  virtual ~AudioBackend() = default;
  /// Starts `clip` once at `volume` (0..1) on top of whatever plays; false if nothing is heard.
  virtual bool play(const std::string& clip, float volume, int source) = 0;
  /// Changes the volume of everything `source` is playing.
  virtual void set_source_volume(int source, float volume) = 0;
  /// Pauses and resumes all playing sound (focus loss).
  virtual void pause() = 0;
  virtual void resume() = 0;
};

/// Remembers every play, for headless runs and tests; plays nothing.
class RecordingAudioBackend : public AudioBackend {
 public:
  struct Play {
    std::string clip;
    float volume;
    int source;
  };
  bool play(const std::string& clip, float volume, int source) override {
    plays.push_back({clip, volume, source});
    return volume > 0;
  }
  void set_source_volume(int source, float volume) override { volume_changes.push_back({"", volume, source}); }
  void pause() override { paused = true; }
  void resume() override { paused = false; }

  std::vector<Play> plays;
  std::vector<Play> volume_changes;
  bool paused = false;
};

/// SDL2_mixer on the default audio device. With no device it stays silent and says so in one
/// log line; a clip that cannot be loaded logs one line and stays silent.
std::unique_ptr<AudioBackend> make_mixer_backend();

}  // namespace platform::audio
