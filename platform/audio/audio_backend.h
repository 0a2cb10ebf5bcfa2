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

/// Remembers the plays, for headless runs and tests; plays nothing. It keeps the newest
/// `kKept` of each list (the oldest half goes when one is full), so a run of hundreds of battles
/// that nobody reads them in stays flat.
class RecordingAudioBackend : public AudioBackend {
 public:
  static constexpr std::size_t kKept = 4096;
  struct Play {
    std::string clip;
    float volume;
    int source;
  };
  bool play(const std::string& clip, float volume, int source) override {
    Keep(plays, {clip, volume, source});
    return volume > 0;
  }
  void set_source_volume(int source, float volume) override { Keep(volume_changes, {"", volume, source}); }
  void pause() override { paused = true; }
  void resume() override { paused = false; }

  std::vector<Play> plays;
  std::vector<Play> volume_changes;
  bool paused = false;

 private:
  static void Keep(std::vector<Play>& list, Play p) {
    if (list.size() >= kKept) list.erase(list.begin(), list.begin() + kKept / 2);
    list.push_back(std::move(p));
  }
};

/// SDL2_mixer on the default audio device. With no device it stays silent and says so in one
/// log line; a clip that cannot be loaded logs one line and stays silent.
std::unique_ptr<AudioBackend> make_mixer_backend();

}  // namespace platform::audio
