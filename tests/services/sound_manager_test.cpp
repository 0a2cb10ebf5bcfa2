#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "battle/game_manager.h"
#include "platform/audio/audio_source.h"
#include "platform/audio/audio_system.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/haptics/haptics.h"
#include "services/haptic_events.h"
#include "services/sound_manager.h"
#include "tests/platform/core/recorded_events.h"

using namespace platform;

namespace {

// A world with the audio and haptics services, a profile and a scene that carries a sound manager.
struct Sounds {
  World world;
  Sounds() {
    world.add_system<audio::AudioSystem>();
    world.add_system<haptics::Haptics>(world);
    auto build = [](World& w) {
      auto& profile = w.create_object("GameManager");
      profile.add<GameManager>();
      auto& sounds = w.create_object("SoundManager");
      sounds.add<audio::AudioSource>();
      sounds.add<SoundManager>().audioClip = {"hit_splat", "kill_pop"};
    };
    world.register_scene("Battle", build);
    world.register_scene("Main", build);
    world.load_scene("Battle");
    world.frame(0.02f);
  }
  std::vector<std::string> Recorded(const char* kind) { return recorded::Lines(world, kind); }
};

}  // namespace

TEST(SoundManager, PlaysClipsByIndexOnTopOfOneAnother) {
  Sounds s;
  s.world.events().clear();
  SoundManager::instance.in(s.world)->PlayOneShotSound(0);
  SoundManager::instance.in(s.world)->PlayOneShotSound(1);
  SoundManager::instance.in(s.world)->PlayOneShotSound(0);
  EXPECT_EQ(s.Recorded("sound"), (std::vector<std::string>{"hit_splat volume=1", "kill_pop volume=1", "hit_splat volume=1"}));
}

TEST(SoundManager, AnIndexOutsideTheTablePlaysNothingAndSaysSo) {
  Sounds s;
  s.world.events().clear();
  int lines = 0;
  const int id = add_log_listener([&](LogLevel, std::string_view line) {
    if (line.find("SoundManager: no clip") != std::string_view::npos) ++lines;
  });
  for (int bad : {-1, 2, 99}) SoundManager::instance.in(s.world)->PlayOneShotSound(bad);
  remove_log_listener(id);
  EXPECT_TRUE(s.Recorded("sound").empty());
  EXPECT_EQ(lines, 3);
}

TEST(SoundManager, IsMutedFromTheFrameAfterSoundCheckTurnsOffAndHeardAgainWhenItTurnsBackOn) {
  Sounds s;
  GameManager::instance.in(s.world)->SoundCheck = 1;
  s.world.events().clear();
  SoundManager::instance.in(s.world)->PlayOneShotSound(0);  // still this frame's volume
  s.world.frame(0.02f);
  SoundManager::instance.in(s.world)->PlayOneShotSound(0);
  GameManager::instance.in(s.world)->SoundCheck = 0;
  s.world.frame(0.02f);
  SoundManager::instance.in(s.world)->PlayOneShotSound(1);
  EXPECT_EQ(s.Recorded("sound"), (std::vector<std::string>{"hit_splat volume=1", "hit_splat volume=0", "kill_pop volume=1"}))
      << "a muted hit is still asked for, but nothing is heard";
}

TEST(SoundManager, ReturningToASceneWithAnotherCopyKeepsExactlyOneAndTheOldSource) {
  Sounds s;
  SoundManager* first = SoundManager::instance.in(s.world);
  s.world.load_scene("Main");
  s.world.frame(0.02f);
  EXPECT_EQ(SoundManager::instance.in(s.world), first);
  int managers = 0;
  for (const auto& o : s.world.objects())
    if (!o->destroying() && o->get<SoundManager>()) ++managers;
  EXPECT_EQ(managers, 1);
  s.world.events().clear();
  first->PlayOneShotSound(1);
  EXPECT_EQ(s.Recorded("sound"), (std::vector<std::string>{"kill_pop volume=1"}));
}

TEST(HapticEvents, EachMomentIsFeltAsItsOwnTypeAndNothingWhileVibrationIsOff) {
  Sounds s;
  struct Case {
    HapticEvent event;
    const char* felt;
  };
  const Case cases[] = {{HapticEvent::BotHitByPlayer, "LightImpact"},
                        {HapticEvent::PlayerHit, "MediumImpact"},
                        {HapticEvent::PlayerShotDown, "Failure"},
                        {HapticEvent::PlayerFell, "Failure"},
                        {HapticEvent::VictoryShown, "MediumImpact"}};
  for (const Case& c : cases) {
    s.world.events().clear();
    PlayHaptic(s.world, c.event);
    EXPECT_EQ(s.Recorded("haptic"), (std::vector<std::string>{c.felt}));
  }
  GameManager::instance.in(s.world)->VibeCheck = 1;
  s.world.frame(0.02f);
  s.world.events().clear();
  PlayHaptic(s.world, HapticEvent::PlayerHit);
  EXPECT_TRUE(s.Recorded("haptic").empty());
}

TEST(SoundManager, PlaysANamedClipMutedAsTheProfileSaysEvenBeforeItsFirstFrame) {
  struct Case {
    int SoundCheck;
    const char* line;
  };
  for (const Case c : {Case{0, "countdown_tick volume=1"}, Case{1, "countdown_tick volume=0"}}) {
    SCOPED_TRACE(c.SoundCheck);
    World world;
    world.add_system<audio::AudioSystem>();
    world.register_scene("Battle", [](World& w) {
      w.create_object("GameManager").add<GameManager>();
      auto& sounds = w.create_object("SoundManager");
      sounds.add<audio::AudioSource>();
      sounds.add<SoundManager>();
    });
    world.load_scene("Battle");
    GameManager::instance.in(world)->SoundCheck = c.SoundCheck;
    // In the frame the scene loaded in, before the manager's first frame took its source.
    ASSERT_FALSE(SoundManager::instance.in(world)->audioSource);
    SoundManager::PlayIn(world, "countdown_tick");
    EXPECT_EQ(recorded::Lines(world, "sound"), std::vector<std::string>{c.line});
  }
}

TEST(SoundManager, AnEmptyClipNameOrAWorldWithoutAManagerPlaysNothing) {
  Sounds s;
  s.world.events().clear();
  SoundManager::instance.in(s.world)->PlayClip("");
  SoundManager::PlayIn(s.world, "");
  World bare;
  bare.add_system<audio::AudioSystem>();
  SoundManager::PlayIn(bare, "level_up");
  EXPECT_TRUE(s.Recorded("sound").empty());
  EXPECT_TRUE(recorded::Lines(bare, "sound").empty());
}
