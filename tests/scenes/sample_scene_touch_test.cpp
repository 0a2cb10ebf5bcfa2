// The battle scene played the way a player's thumb plays it: pointer events at screen positions.
#include <gtest/gtest.h>

#include <map>
#include <string>

#include "app/game_services.h"
#include "battle/battle_outcome.h"
#include "battle/in_game_manager.h"
#include "combatants/joy_stick.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

using namespace platform;

namespace {

// The game's world with its services, headless and seeded, keeping every log line.
struct Game {
  World world;
  std::vector<std::string> lines;
  int listener = 0;
  Game() {
    world.random().reseed(7);
    tilefall::install_game(world, tilefall::ServiceChoice{false, false});
    listener = add_log_listener([this](LogLevel, std::string_view line) { lines.emplace_back(line); });
  }
  ~Game() { remove_log_listener(listener); }
  /// Queues one pointer event and runs the frame that handles it.
  void Touch(PointerEvent::Kind kind, Vec2 at) {
    world.input().queue(PointerEvent{kind, at});
    world.frame(0.02f);
  }
  /// Runs frames until the countdown has opened the battle; false when it never does.
  bool RunUntilTheBattleOpens() {
    for (int i = 0; i < 250; ++i) {
      if (InGameManager::instance && InGameManager::instance->GameStart) return true;
      world.frame(0.02f);
    }
    return false;
  }
};

}  // namespace

TEST(SampleSceneTouch, APressInTheFirstFrameAfterTheBattleOpensSteersThePlayer) {
  Game g;
  ASSERT_TRUE(g.world.load_scene("SampleScene"));
  ASSERT_TRUE(g.RunUntilTheBattleOpens());
  GameObject* player = g.world.find("Player");
  ASSERT_NE(player, nullptr);
  const Vec3 start = player->transform().position();

  // The thumb goes down in the very frame after "Go!" and drags to the right.
  g.Touch(PointerEvent::Kind::Down, {540, 600});
  for (int i = 0; i < 25; ++i) g.Touch(PointerEvent::Kind::Drag, {740, 600});

  JoyStick* joy = JoyStick::instance.get();
  ASSERT_NE(joy, nullptr);
  EXPECT_TRUE(joy->isPlayerMoving);
  EXPECT_NEAR(joy->joyVec.x, 1.0f, 1e-4f);
  EXPECT_NEAR(joy->joyVec.y, 0.0f, 1e-4f);
  EXPECT_GT(player->transform().position().x - start.x, 1.0f) << "the player walks to the right of the screen";
  EXPECT_EQ(g.world.find("Tutorial"), nullptr) << "the press that steers also takes the hint away";
}

TEST(SampleSceneTouch, DraggingOnAfterTheJoystickGoesInAFallLogsNoLineTwice) {
  Game g;
  ASSERT_TRUE(g.world.load_scene("SampleScene"));
  ASSERT_TRUE(g.RunUntilTheBattleOpens());

  for (int i = 0; i < 5; ++i) g.world.frame(0.02f);

  // Steer down the screen off the floor, and keep the thumb dragging well after the fall.
  g.Touch(PointerEvent::Kind::Down, {540, 600});
  int drags_after_the_fall = 0;
  for (int i = 0; i < 600 && drags_after_the_fall < 100; ++i) {
    if (!JoyStick::instance) ++drags_after_the_fall;
    g.Touch(PointerEvent::Kind::Drag, {540, 300});
  }
  ASSERT_EQ(drags_after_the_fall, 100) << "the fall removes the joystick";
  EXPECT_EQ(BattleOutcome(g.world), "Defeat (fell)");

  std::map<std::string, int> seen;
  for (const std::string& line : g.lines) ++seen[line];
  for (const auto& [line, count] : seen) {
    if (!line.starts_with("ui:")) continue;
    EXPECT_EQ(count, 1) << line;
  }
}
