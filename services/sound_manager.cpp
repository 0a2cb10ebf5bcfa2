#include "services/sound_manager.h"

#include "battle/game_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

void SoundManager::describe(platform::FieldVisitor& v) {
  TILEFALL_FIELD(v, audioSource);
  TILEFALL_FIELD(v, audioClip);
  v.method("PlayOneShotSound", [this](const platform::MethodCall& c) { PlayOneShotSound(c.integer(0)); });
  v.method("PlayClip", [this](const platform::MethodCall& c) { PlayClip(c.text(0)); });
}

void SoundManager::on_created() {
  if (instance.claim(this)) {
    object().keep_across_scenes();
    return;
  }
  // The instance is already claimed, so the whole object goes, not just this component.
  world().destroy(&object());
}

void SoundManager::on_first_frame() { audioSource = object().get<platform::audio::AudioSource>(); }

void SoundManager::on_frame() {
  platform::audio::AudioSource* source = audioSource.get();
  const GameManager* profile = GameManager::instance.in(world());
  if (!source || !profile) return;
  source->set_volume(profile->SoundCheck == 0 ? 1.0f : 0.0f);
}

// With two clips, 0 and 1 are played while 2 and -1 log the warning. A valid index is silent if
// the audio source handle is empty.
void SoundManager::PlayOneShotSound(int value) {
  if (value < 0 || static_cast<std::size_t>(value) >= audioClip.size()) {
    platform::log_warning("SoundManager: no clip {} (the table has {}); nothing played", value, audioClip.size());
    return;
  }
  if (platform::audio::AudioSource* source = audioSource.get()) source->play_one_shot(audioClip[static_cast<std::size_t>(value)]);
}

void SoundManager::PlayClip(const std::string& clip) {
  if (clip.empty()) return;
  // A moment in the frame the scene loaded in comes before this manager's first frame: the source
  // is its own object's, muted as the profile says before anything plays on it.
  platform::audio::AudioSource* source = audioSource.get();
  if (!source) source = object().get<platform::audio::AudioSource>();
  if (!source) return;
  if (const GameManager* profile = GameManager::instance.in(world())) source->set_volume(profile->SoundCheck == 0 ? 1.0f : 0.0f);
  source->play_one_shot(clip);
}

void SoundManager::PlayIn(platform::World& world, const std::string& clip) {
  if (SoundManager* sounds = instance.in(world)) sounds->PlayClip(clip);
}
