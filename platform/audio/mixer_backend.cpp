#include <SDL.h>
#include <SDL_mixer.h>

#include <cmath>
#include <map>
#include <set>

#include "platform/audio/audio_backend.h"
#include "platform/audio/page_audio.h"
#include "platform/core/log.h"
#include "platform/core/math.h"
#include "platform/core/resources.h"

namespace platform::audio {

namespace {
// Rounds to the nearest step of SDL_mixer's 0..128 scale: 0.5 gives 64.
int mix_volume(float v) { return static_cast<int>(std::lround(clamp01(v) * MIX_MAX_VOLUME)); }

class MixerBackend : public AudioBackend {
 public:
  MixerBackend() {
    if (SDL_InitSubSystem(SDL_INIT_AUDIO) != 0) {
      log_warning("audio: no audio device ({}); sound stays silent", SDL_GetError());
      return;
    }
    if (Mix_OpenAudio(44100, MIX_DEFAULT_FORMAT, 2, 1024) != 0) {
      log_warning("audio: no audio device ({}); sound stays silent", Mix_GetError());
      // Undoes the init above here, because the destructor skips its own cleanup while open_ is
      // false.
      SDL_QuitSubSystem(SDL_INIT_AUDIO);
      return;
    }
    Mix_AllocateChannels(channels_);
    open_ = true;
  }
  ~MixerBackend() override {
    if (!open_) return;
    // Channels must stop before the chunks they play from are freed.
    Mix_HaltChannel(-1);
    for (auto& [name, chunk] : chunks_) Mix_FreeChunk(chunk);
    Mix_CloseAudio();
    SDL_QuitSubSystem(SDL_INIT_AUDIO);
  }

  bool play(const std::string& clip, float volume, int source) override {
    if (!open_) return false;
    Mix_Chunk* chunk = load(clip);
    if (!chunk) return false;
    int channel = Mix_PlayChannel(-1, chunk, 0);
    // The channel count doubles from 16 to 32 to 64; past that, a play that finds no free channel
    // returns false.
    if (channel < 0 && channels_ < kMaxChannels) {
      // Every channel is busy: plays overlap, so make room rather than cut one off.
      channels_ = std::min(kMaxChannels, channels_ * 2);
      Mix_AllocateChannels(channels_);
      channel = Mix_PlayChannel(-1, chunk, 0);
    }
    if (channel < 0) return false;
    Mix_Volume(channel, mix_volume(volume));
    // A reused channel passes to its new source, so the old one no longer changes its volume.
    owner_[channel] = source;
    // A clip at volume 0 still holds a channel and can be turned up later, though the result is
    // false.
    return volume > 0;
  }

  void set_source_volume(int source, float volume) override {
    if (!open_) return;
    for (auto& [channel, owner] : owner_)
      if (owner == source && Mix_Playing(channel)) Mix_Volume(channel, mix_volume(volume));
  }
  void pause() override {
    if (!open_) return;
    Mix_Pause(-1);
    hold_page_audio(true);
  }
  void resume() override {
    if (!open_) return;
    hold_page_audio(false);
    Mix_Resume(-1);
  }

 private:
  static constexpr int kMaxChannels = 64;

  Mix_Chunk* load(const std::string& clip) {
    if (auto it = chunks_.find(clip); it != chunks_.end()) return it->second;
    // A clip that failed once is neither looked up nor logged again.
    if (failed_.count(clip)) return nullptr;
    Mix_Chunk* chunk = nullptr;
    if (auto path = Resources::resolve("sounds/" + clip, {".wav", ".ogg"}, false)) {
      chunk = Mix_LoadWAV(path->string().c_str());
      if (!chunk) log_warning("audio: cannot load {} ({})", path->string(), Mix_GetError());
    } else {
      log_warning("audio: no clip named \"{}\"", clip);
    }
    if (!chunk) {
      failed_.insert(clip);
      return nullptr;
    }
    chunks_[clip] = chunk;
    return chunk;
  }

  bool open_ = false;
  int channels_ = 16;
  std::map<std::string, Mix_Chunk*> chunks_;
  std::set<std::string> failed_;
  std::map<int, int> owner_;  // channel -> source
};
}  // namespace

std::unique_ptr<AudioBackend> make_mixer_backend() { return std::make_unique<MixerBackend>(); }

}  // namespace platform::audio
