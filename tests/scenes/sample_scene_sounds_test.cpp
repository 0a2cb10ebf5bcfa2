// The battle's sounds beyond the hit and the kill, through the real scene: the countdown's two
// beeps, the chime of a pickup the player takes, the rumble of each ring of tiles that falls away
// and the defeat's sting, each heard with sound on and each muted with sound off.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "arena/item_box.h"
#include "battle/battle_outcome.h"
#include "battle/game_manager.h"
#include "combatants/player_movement.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "tests/platform/core/recorded_events.h"
#include "tests/scenes/game_world.h"

using namespace platform;

namespace {

constexpr float kFrame = 0.02f;

// The sound setting and how every one-shot is then recorded: at volume 1, or muted at 0.
struct SoundCase {
  int SoundCheck;
  const char* volume;
};
const SoundCase kSoundCases[] = {{0, "volume=1"}, {1, "volume=0"}};

struct Battle : scene_test::GameWorld {
  explicit Battle(int sound_check) {
    load_ok = world.load_scene("SampleScene");
    if (GameManager* profile = GameManager::instance.in(world)) profile->SoundCheck = sound_check;
  }
  bool load_ok = false;
  std::vector<std::string> Sounds(const std::string& clip) const { return recorded::Details(world, "sound", clip); }
  PlayerMovement& Player() { return *PlayerMovement::instance.in(world); }
  // The first pickup box in the scene that is not going, or null.
  GameObject* AnyBox() {
    for (auto& o : world.objects())
      if (!o->destroying() && o->get<ItemBox>()) return o.get();
    return nullptr;
  }
};

}  // namespace

TEST(SampleSceneSounds, TheCountdownBeepsWithEachWordHeardWithSoundOnAndMutedWithSoundOff) {
  for (const SoundCase& c : kSoundCases) {
    SCOPED_TRACE(c.volume);
    Battle b(c.SoundCheck);
    ASSERT_TRUE(b.load_ok);
    b.world.frame(kFrame);
    EXPECT_EQ(b.Sounds("countdown_tick"), std::vector<std::string>{c.volume}) << "\"Ready\" beeps at once";
    EXPECT_TRUE(b.Sounds("countdown_go").empty());
    b.Run(0.9f);
    EXPECT_TRUE(b.Sounds("countdown_go").empty()) << "not before its word";
    b.Run(0.2f);
    EXPECT_EQ(b.Sounds("countdown_go"), std::vector<std::string>{c.volume}) << "\"Go!\" beeps higher";
    b.Run(2);
    EXPECT_EQ(b.Sounds("countdown_tick").size(), 1u) << "each word beeps once";
    EXPECT_EQ(b.Sounds("countdown_go").size(), 1u);
  }
}

TEST(SampleSceneSounds, APickupThePlayerTakesChimesAndEachRingOfTilesRumblesOnceAsItFalls) {
  for (const SoundCase& c : kSoundCases) {
    SCOPED_TRACE(c.volume);
    Battle b(c.SoundCheck);
    ASSERT_TRUE(b.load_ok);
    b.Player().HealthCount = 1000;  // the battle goes on however often the player is hit

    // The first box the arena drops comes down on the player, which takes it.
    Handle<GameObject> box;
    for (int i = 0; i < 10 * 50 && !box; ++i) {
      b.world.frame(kFrame);
      if (GameObject* found = b.AnyBox()) box = Handle<GameObject>(found);
    }
    ASSERT_TRUE(box) << "the arena drops a box in its first seconds";
    EXPECT_TRUE(b.Sounds("pickup_chime").empty()) << "no chime before a box is taken";
    for (int i = 0; i < 3 * 50 && box; ++i) {
      b.Player().HealthCount = 1000;
      const Vec3 at = b.Player().transform().position();
      box->transform().set_position({at.x, at.y + 1.0f, at.z});
      b.world.frame(kFrame);
    }
    ASSERT_FALSE(box) << "the player took the box";
    const auto chimes = b.Sounds("pickup_chime");
    ASSERT_FALSE(chimes.empty());
    for (const std::string& volume : chimes) EXPECT_EQ(volume, c.volume);

    // The first ring goes 6 s after the interface's first frame and blinks for 3.5 s.
    while (b.world.time().now() < 9.0) {
      b.Player().HealthCount = 1000;
      b.world.frame(kFrame);
    }
    EXPECT_TRUE(b.Sounds("tiles_fall").empty()) << "the ring still blinks";
    while (b.world.time().now() < 10.5) {
      b.Player().HealthCount = 1000;
      b.world.frame(kFrame);
    }
    EXPECT_EQ(b.Sounds("tiles_fall"), std::vector<std::string>{c.volume}) << "one rumble for the whole ring";
    while (b.world.time().now() < 20.5) {
      b.Player().HealthCount = 1000;
      b.world.frame(kFrame);
    }
    EXPECT_EQ(b.Sounds("tiles_fall"), (std::vector<std::string>{c.volume, c.volume})) << "and one for the next";
    EXPECT_TRUE(b.Sounds("defeat_sting").empty());
    EXPECT_EQ(b.errors, "");
  }
}

TEST(SampleSceneSounds, ADefeatSoundsItsStingOnceAsItsPanelShows) {
  for (const SoundCase& c : kSoundCases) {
    SCOPED_TRACE(c.volume);
    Battle b(c.SoundCheck);
    ASSERT_TRUE(b.load_ok);
    b.Run(2);
    EXPECT_TRUE(b.Sounds("defeat_sting").empty());
    // The player runs off the floor's edge and falls.
    b.Player().transform().set_position({0, -20, 0});
    for (int i = 0; i < 5 * 50 && BattleOutcome(b.world).empty(); ++i) b.world.frame(kFrame);
    ASSERT_EQ(BattleOutcome(b.world).rfind("Defeat", 0), 0u) << BattleOutcome(b.world);
    b.Run(4);
    EXPECT_EQ(b.Sounds("defeat_sting"), std::vector<std::string>{c.volume});
    EXPECT_EQ(b.errors, "");
  }
}
