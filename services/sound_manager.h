// The game's sound effects: one audio source and a table of clips, living across scene loads.
#pragma once

#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/instance.h"

namespace platform {
class World;
}
namespace platform::audio {
class AudioSource;
}

/// Plays the effect clips by index on its object's audio source. The first one created registers
/// itself and survives scene loads; a later copy destroys its own object. Every frame it mutes the
/// source unless the profile's `SoundCheck` is 0.
class SoundManager : public platform::Component {
  TILEFALL_COMPONENT(SoundManager)
 public:
  /// The single live sound manager.
  static inline platform::Instance<SoundManager> instance;

  /// The audio source on the same object, taken before the first frame.
  platform::Handle<platform::audio::AudioSource> audioSource;
  /// The clips by index: 0 a bullet hit, 1 the player's kill or the player's death.
  std::vector<std::string> audioClip;

  /// Plays clip `value` once on top of whatever is playing. An index outside the table plays
  /// nothing and logs one line.
  void PlayOneShotSound(int value);
  /// Plays the named clip once on the same source, for the moments the clip table has no index
  /// for (a pickup, a falling ring, the countdown, a defeat); an empty name plays nothing.
  void PlayClip(const std::string& clip);
  /// Plays `clip` on the world's live sound manager, if it has one; called by the game's moments.
  static void PlayIn(platform::World& world, const std::string& clip);

  void describe(platform::FieldVisitor& v) override;

 protected:
  void on_created() override;
  void on_first_frame() override;
  void on_frame() override;
};
