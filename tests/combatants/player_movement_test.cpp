#include <gtest/gtest.h>

#include <string>

#include "battle/battle_outcome.h"
#include "battle/game_manager.h"
#include "platform/core/log.h"
#include "platform/render/camera.h"
#include "tests/combatants/battle_fixture.h"
#include "tests/platform/core/recorded_events.h"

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
  EXPECT_FALSE(JoyStick::instance.in(b.world)) << "the fall removes the joystick";
  EXPECT_TRUE(b.player->OnlyOneDeath) << "no defeat above -15";

  b.player->transform().set_position({0, -15, 0});
  b.world.frame(0.02f);
  EXPECT_EQ(recorded::Details(b.world, "board", "UpSort"), (std::vector<std::string>{"defeat"}));
  EXPECT_TRUE(profile.DieCheck);
  EXPECT_TRUE(death.shown_self());
  EXPECT_EQ(b.battle->Targets.size(), 4u) << "the entries stay";
  for (auto& entry : b.battle->Targets) EXPECT_FALSE(entry) << "every registered object is gone";
  fixture::Run(b.world, 1.0f);
  EXPECT_EQ(recorded::Count(b.world, "board", "UpSort"), 1) << "the defeat ran once";
  EXPECT_TRUE(b.battle->OnlyOne) << "no victory after a defeat";
}

int CountNamed(World& w, const std::string& name) {
  int n = 0;
  // Objects already marked for destruction may still be listed, so they are left out of the count.
  for (auto& o : w.objects())
    if (o->name() == name && !o->destroying()) ++n;
  return n;
}

TEST(PlayerContent, ThatFallsShortIsNamedOnceAndThePlayerStillSteersFiresAndFalls) {
  struct Case {
    std::vector<float> offsets;
    int muzzles;
    const char* named;  // the field the one log line names, or "" for none
  };
  // Seven muzzles and three camera offsets are enough to log nothing. With {0, 12} only the third
  // offset is missing, and it is filled with -9.
  const Case cases[] = {
      {{0, 12, -9}, 7, ""},
      {{0, 12, -9}, 6, "BulletTransform"},
      {{0, 12}, 7, "CameraPositions"},
  };
  for (const Case& c : cases) {
    std::vector<std::string> lines;
    // Listens before the battle loads, so that lines logged during loading are caught as well.
    const int id = add_log_listener([&](LogLevel, std::string_view line) {
      if (line.find("PlayerMovement.") != std::string_view::npos) lines.emplace_back(line);
    });
    fixture::Battle b;
    fixture::Load(b, {.bots = 1, .physics = true, .muzzles = c.muzzles, .multishot = 1, .camera_positions = c.offsets});
    const Handle<PlayerMovement> player(b.player);
    EXPECT_EQ(player->CameraPositions, (std::vector<float>{0, 12, -9})) << "missing offsets take their defaults";
    fixture::Run(b.world, 0.2f);  // the first volley is in flight
    EXPECT_GT(CountNamed(b.world, "PlayerBullet"), 0) << c.named;

    // Steer right, off the edge of the 20-unit floor, and on down past -15.
    b.joy->PointDown({100, 100});
    b.joy->Drag({200, 100});
    fixture::Run(b.world, 0.5f);
    ASSERT_TRUE(player);
    EXPECT_GT(player->transform().position().x, 2.5f) << "it steers: " << c.named;
    fixture::Run(b.world, 5.0f);
    EXPECT_EQ(BattleOutcome(b.world), "Defeat (fell)") << c.named;
    EXPECT_FALSE(player) << "the fall defeat removed the player";
    // The listener holds a reference to this round's list of lines, so it is removed before the
    // list goes out of scope.
    remove_log_listener(id);

    if (*c.named == '\0') {
      EXPECT_TRUE(lines.empty()) << (lines.empty() ? "" : lines.front());
      continue;
    }
    ASSERT_EQ(lines.size(), 1u) << "one line for the field that falls short";
    EXPECT_NE(lines[0].find(c.named), std::string::npos) << lines[0];
    EXPECT_NE(lines[0].find("\"Player\""), std::string::npos) << "the line names the object: " << lines[0];
  }
}

TEST(PlayerCamera, ClosesFiveTimesTheFrameTimeOfTheRemainingWayEachFrame) {
  fixture::Battle b;
  fixture::Load(b, {.bots = 1, .physics = false, .camera_positions = {1, 10, -6}});
  auto& cam = b.world.create_object("Main Camera");
  cam.set_tag("MainCamera");
  cam.add<render::Camera>();
  cam.transform().set_position({0, 20, -20});
  b.world.frame(0.02f);  // the player takes the camera before this first frame
  const Vec3 player = b.player->transform().position();
  const Vec3 goal = player + Vec3{1, 10, -6};
  // The share is 5 * 0.02 = 0.1. If the player stood at the origin, the goal would be (1, 10, -6)
  // and the first step would end at (0.1, 19, -18.6).
  const Vec3 expected = Vec3{0, 20, -20} + (goal - Vec3{0, 20, -20}) * 0.1f;
  EXPECT_LT(distance(cam.transform().position(), expected), 1e-4f);
  const Quat eased = lerp(Quat::identity(), Quat::euler(55, 0, 0), 0.1f);
  EXPECT_LT(angle_between(cam.transform().rotation(), eased), 0.01f) << "a tenth of the way to the pitch";
  // Each frame of 0.02 leaves nine tenths of the gap. Over 300 such frames that shrinks to about
  // 2e-14 of it, far below the tolerances.
  fixture::Run(b.world, 6.0f);
  EXPECT_LT(distance(cam.transform().position(), goal), 1e-3f);
  EXPECT_NEAR(cam.transform().euler_angles().x, 55, 0.05f);
}
