#include <gtest/gtest.h>

#include <cstdlib>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/log.h"
#include "platform/core/world.h"

using namespace platform;
using namespace platform::audio;

namespace {

// The world takes ownership of the backend through its audio system, so rec and source are plain
// pointers that are good only as long as this scene's world.
struct AudioScene {
  World world;
  RecordingAudioBackend* rec;
  AudioSource* source;
  AudioScene() {
    set_log_quiet(true);
    auto backend = std::make_unique<RecordingAudioBackend>();
    // Taken before the move, which leaves the unique_ptr null.
    rec = backend.get();
    world.add_system<AudioSystem>(std::move(backend));
    source = &world.create_object("SoundManager").add<AudioSource>();
  }
  // Joins each sound event's name and detail in the order recorded, giving for example "hit_splat
  // volume=1". Events of other kinds are left out.
  std::vector<std::string> recorded_sounds() const {
    std::vector<std::string> out;
    // The cast lets a const method reach events(); the loop only reads them.
    for (auto& e : const_cast<World&>(world).events().events())
      if (e.kind == "sound") out.push_back(e.name + " " + e.detail);
    return out;
  }
};

TEST(AudioSource, OneShotsOverlapAndAreRecordedInOrder) {
  AudioScene s;
  s.source->play_one_shot("hit_splat");
  s.source->play_one_shot("kill_pop");
  s.source->play_one_shot("hit_splat");
  ASSERT_EQ(s.rec->plays.size(), 3u);
  EXPECT_EQ(s.rec->plays[1].clip, "kill_pop");
  EXPECT_EQ(s.recorded_sounds(), (std::vector<std::string>{"hit_splat volume=1", "kill_pop volume=1", "hit_splat volume=1"}));
}

TEST(AudioSource, AMutedSourceStillRecordsItsPlaysAndMutingReachesPlayingClips) {
  AudioScene s;
  s.source->play_one_shot("hit_splat");
  s.source->set_volume(0);
  s.source->play_one_shot("hit_splat");
  // An event holds the volume at the moment of its play, so the later mute leaves the first line
  // at 1.
  EXPECT_EQ(s.recorded_sounds(), (std::vector<std::string>{"hit_splat volume=1", "hit_splat volume=0"}));
  EXPECT_FLOAT_EQ(s.rec->plays[1].volume, 0);
  ASSERT_EQ(s.rec->volume_changes.size(), 1u);  // the first clip is silenced too
  EXPECT_FLOAT_EQ(s.rec->volume_changes[0].volume, 0);
  // A volume change names the source, not a clip, and so matches the id that the first play
  // carried.
  EXPECT_EQ(s.rec->volume_changes[0].source, s.rec->plays[0].source);
  s.source->set_volume(0);  // no change, no backend call
  EXPECT_EQ(s.rec->volume_changes.size(), 1u);
}

TEST(AudioSource, ClampsItsVolume) {
  AudioScene s;
  // NaN has to end up as 0. It compares false with both bounds, so a plain pair of comparisons
  // would let it through.
  const std::pair<float, float> cases[] = {{0.5f, 0.5f}, {2, 1}, {-1, 0}, {std::nanf(""), 0}};
  for (auto [in, out] : cases) {
    s.source->set_volume(in);
    EXPECT_FLOAT_EQ(s.source->volume(), out);
  }
}

// The sound event comes without a system to forward the play to, so the event list does not depend
// on audio being set up.
TEST(AudioSource, WithoutAnAudioSystemPlaysAreStillRecorded) {
  World w;
  auto& src = w.create_object("S").add<AudioSource>();
  src.play_one_shot("kill_pop");
  ASSERT_EQ(w.events().events().size(), 1u);
  EXPECT_EQ(w.events().events()[0].kind, "sound");
}

// Pauses do not nest: one resume undoes both.
TEST(AudioSystem, PausesAndResumesOnce) {
  AudioScene s;
  auto& sys = *s.world.system<AudioSystem>();
  sys.pause();
  sys.pause();
  EXPECT_TRUE(s.rec->paused);
  sys.resume();
  EXPECT_FALSE(s.rec->paused);
  EXPECT_FALSE(sys.paused());
}

TEST(MixerBackend, WithNoAudioDeviceIsSilentAndSaysSoOnce) {
  // The dummy driver is refused here so that no device can be opened, whatever the machine has.
  setenv("SDL_AUDIODRIVER", "no_such_driver", 1);
  std::vector<std::string> lines;
  // The listener holds a reference to lines, so it is removed before lines goes out of scope. The
  // backend lives in the inner block and is destroyed first, so whatever it logs while closing is
  // counted too.
  const int id = add_log_listener([&](LogLevel, std::string_view t) { lines.emplace_back(t); });
  {
    auto backend = make_mixer_backend();
    EXPECT_FALSE(backend->play("hit_splat", 1, 1));
    EXPECT_FALSE(backend->play("kill_pop", 1, 1));
    backend->set_source_volume(1, 0);
    backend->pause();
    backend->resume();
  }
  remove_log_listener(id);
  unsetenv("SDL_AUDIODRIVER");
  EXPECT_EQ(lines.size(), 1u);
}

TEST(MixerBackend, PlaysTheGamesClipsOnTheDummyDevice) {
  // SDL's dummy driver accepts sound without a device. It is chosen before the backend exists, so
  // that it is in place whenever the device is opened.
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  std::vector<std::string> lines;
  const int id = add_log_listener([&](LogLevel, std::string_view t) { lines.emplace_back(t); });
  {
    auto backend = make_mixer_backend();
    EXPECT_TRUE(backend->play("hit_splat", 1, 7));
    EXPECT_TRUE(backend->play("kill_pop", 0.5f, 7));
    EXPECT_FALSE(backend->play("no_such_clip", 1, 7));
    EXPECT_FALSE(backend->play("no_such_clip", 1, 7));
  }
  remove_log_listener(id);
  unsetenv("SDL_AUDIODRIVER");
  EXPECT_EQ(lines.size(), 1u);  // the missing clip, once
}

TEST(RecordingAudioBackend, AHeadlessRunThatPlaysForeverKeepsOnlyTheNewestPlays) {
  RecordingAudioBackend rec;
  // Far more plays than are kept, and not a multiple of the limit, so the run does not end exactly
  // on a full list.
  const std::size_t total = RecordingAudioBackend::kKept * 5 + 7;
  for (std::size_t i = 0; i < total; ++i) {
    // The loop index serves as the source id, so the last entry can be recognised as the newest.
    rec.play("hit_splat", 1, static_cast<int>(i));
    rec.set_source_volume(static_cast<int>(i), 0.5f);
    ASSERT_LE(rec.plays.size(), RecordingAudioBackend::kKept);
    ASSERT_LE(rec.volume_changes.size(), RecordingAudioBackend::kKept);
  }
  EXPECT_EQ(rec.plays.back().source, static_cast<int>(total - 1));
  EXPECT_EQ(rec.volume_changes.back().source, static_cast<int>(total - 1));
}

}  // namespace
