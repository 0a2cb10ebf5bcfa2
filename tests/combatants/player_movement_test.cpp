#include <gtest/gtest.h>

#include <string>

#include "battle/game_manager.h"
#include "platform/core/log.h"
#include "tests/combatants/battle_fixture.h"

using namespace platform;

TEST(PlayerFall, RunsTheDefeatOnceAndDestroysEveryRegisteredCombatant) {
  fixture::Battle b;
  auto& profile = b.world.create_object("Profile").add<GameManager>();
  fixture::Load(b, {.bots = 3, .physics = false});
  auto& death = b.world.create_object("DeathPanel");
  death.set_shown(false);
  b.player->DeathPanel = &death;
  fixture::Run(b.world, 0.1f);

  b.player->transform().set_position({0, -1, 0});
  b.world.frame(0.02f);
  EXPECT_FALSE(JoyStick::instance) << "the fall removes the joystick";
  EXPECT_TRUE(b.player->OnlyOneDeath) << "no defeat above -15";

  b.player->transform().set_position({0, -15, 0});
  b.world.frame(0.02f);
  EXPECT_EQ(b.board->UpSortCalls, 1);
  EXPECT_FALSE(b.board->LastUpSortVictory);
  EXPECT_TRUE(profile.DieCheck);
  EXPECT_TRUE(death.shown_self());
  EXPECT_EQ(b.battle->Targets.size(), 4u) << "the entries stay";
  for (auto& entry : b.battle->Targets) EXPECT_FALSE(entry) << "every registered object is gone";
  fixture::Run(b.world, 1.0f);
  EXPECT_EQ(b.board->UpSortCalls, 1) << "the defeat ran once";
  EXPECT_TRUE(b.battle->OnlyOne) << "no victory after a defeat";
}

int CountNamed(World& w, const std::string& name) {
  int n = 0;
  for (auto& o : w.objects())
    if (o->name() == name && !o->destroying()) ++n;
  return n;
}

TEST(PlayerContent, IsRefusedWhenItsOffsetsOrMuzzlesFallShort) {
  struct Case {
    std::vector<float> offsets;
    int muzzles;
    bool runs;
    const char* mentions;
  };
  const Case cases[] = {
      {{0, 12, -9}, 7, true, ""},
      {{0, 12}, 7, false, "CameraPositions"},
      {{0, 12, -9}, 6, false, "BulletTransform"},
  };
  for (const Case& c : cases) {
    std::string logged;
    const int id = add_log_listener([&](LogLevel, std::string_view line) { logged += std::string(line) + "\n"; });
    fixture::Battle b;
    fixture::Load(b, {.bots = 1, .physics = true, .muzzles = c.muzzles, .multishot = 1, .camera_positions = c.offsets});
    fixture::Run(b.world, 0.2f);  // the first volley is in flight
    remove_log_listener(id);
    EXPECT_EQ(b.player->enabled(), c.runs) << c.mentions;
    EXPECT_EQ(CountNamed(b.world, "PlayerBullet") > 0, c.runs) << "a refused player never fires";
    if (!c.runs) {
      EXPECT_NE(logged.find(c.mentions), std::string::npos) << logged;
      EXPECT_NE(logged.find("Player"), std::string::npos) << "the message names the object: " << logged;
    }
  }
}
