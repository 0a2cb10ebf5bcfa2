/*
 * Shows and hides a panel and checks which clips its SoundOnShow sends to a recording audio
 * backend. A change from hidden to shown plays the clip, either on the source the component was
 * given or on the panel's own. The tests read the plays back from the backend, and for the failure
 * cases they count log lines instead.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/audio/sound_on_show.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

using namespace platform;
using namespace platform::audio;

namespace {

// A world with a recording audio system and a hidden panel that carries a SoundOnShow.
struct Panel {
  World world;
  // Points into the backend that the world's audio system owns, so it must not outlive world.
  RecordingAudioBackend* rec;
  GameObject* panel;
  SoundOnShow* sound;
  Panel() {
    auto backend = std::make_unique<RecordingAudioBackend>();
    rec = backend.get();
    world.add_system<AudioSystem>(std::move(backend));
    panel = &world.create_object("Panel");
    // Hidden before the SoundOnShow is attached, so that a test's first set_shown(true) is a real
    // change.
    panel->set_shown(false);
    sound = &panel->add<SoundOnShow>();
    sound->clip = "victory_jingle";
  }
  std::vector<std::string> clips() const {
    std::vector<std::string> out;
    for (const auto& p : rec->plays) out.push_back(p.clip);
    return out;
  }
};

TEST(SoundOnShow, PlaysItsClipOnceEachTimeItsObjectIsShownAndNotWhileItStaysShown) {
  Panel p;
  // Attached after the SoundOnShow and never assigned to it, so the component has to find it on
  // its own object later than at its attachment.
  p.panel->add<AudioSource>();
  p.world.frame(0.02f);
  EXPECT_TRUE(p.rec->plays.empty()) << "a hidden panel is silent";
  p.panel->set_shown(true);
  // No frame has run since the panel was shown: the clip plays within set_shown itself.
  EXPECT_EQ(p.clips(), std::vector<std::string>{"victory_jingle"});
  p.panel->set_shown(true);
  for (int i = 0; i < 10; ++i) p.world.frame(0.02f);
  EXPECT_EQ(p.rec->plays.size(), 1u) << "showing a shown panel again and frames passing play nothing more";
  p.panel->set_shown(false);
  p.panel->set_shown(true);
  EXPECT_EQ(p.clips(), (std::vector<std::string>{"victory_jingle", "victory_jingle"}));
}

TEST(SoundOnShow, PlaysOnTheSourceItIsGivenAtThatSourcesVolume) {
  Panel p;
  p.panel->add<AudioSource>();  // its own, left alone while another is given
  auto& other = p.world.create_object("Sounds").add<AudioSource>();
  // Played before the mute to learn this source's id, which plays[0] then holds for the comparison
  // below.
  other.play_one_shot("hit_splat");
  other.set_volume(0);
  p.sound->source = &other;
  p.panel->set_shown(true);
  // One play is the hit_splat above and one the jingle; a third would mean that the panel's own
  // source had played as well.
  ASSERT_EQ(p.rec->plays.size(), 2u);
  EXPECT_EQ(p.rec->plays[1].clip, "victory_jingle");
  EXPECT_EQ(p.rec->plays[1].source, p.rec->plays[0].source) << "played on the given source";
  EXPECT_FLOAT_EQ(p.rec->plays[1].volume, 0.0f) << "muted with it";
}

TEST(SoundOnShow, WithNoClipOrNoSourceLeftPlaysNothingAndSaysSoOnce) {
  enum class Missing { Clip, SourceDestroyed };
  for (Missing missing : {Missing::Clip, Missing::SourceDestroyed}) {
    Panel p;
    if (missing == Missing::Clip) {
      p.panel->add<AudioSource>();
      p.sound->clip.clear();
    } else {
      // The panel gets no AudioSource of its own here, so there is nothing to fall back on once
      // the given one is gone.
      auto& gone = p.world.create_object("Sounds");
      p.sound->source = &gone.add<AudioSource>();
      p.world.destroy(&gone);
      // Destruction is completed by the end of a frame, so one has to run before the source reads
      // none.
      p.world.frame(0.02f);
      ASSERT_FALSE(p.sound->source) << "the destroyed source reads none";
    }
    int lines = 0;
    // Counts only lines that mention SoundOnShow, so other log output cannot disturb the total.
    const int id = add_log_listener([&](LogLevel, std::string_view line) {
      if (line.find("SoundOnShow") != std::string_view::npos) ++lines;
    });
    p.panel->set_shown(true);
    // A further frame while shown must not repeat the warning.
    p.world.frame(0.02f);
    remove_log_listener(id);
    EXPECT_TRUE(p.rec->plays.empty());
    EXPECT_EQ(lines, 1);
  }
}

}  // namespace
