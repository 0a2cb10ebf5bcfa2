// The battle scene played the way a player's thumb plays it: pointer events at screen positions.
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <string>
#include <vector>

#include "app/game_services.h"
#include "battle/battle_outcome.h"
#include "battle/in_game_manager.h"
#include "combatants/joy_stick.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/ui/binding.h"
#include "platform/ui/pointer_area.h"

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
      if (InGameManager::instance.in(world) && InGameManager::instance.in(world)->GameStart) return true;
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

  JoyStick* joy = JoyStick::instance.in(g.world);
  ASSERT_NE(joy, nullptr);
  EXPECT_TRUE(joy->isPlayerMoving);
  EXPECT_NEAR(joy->joyVec.x, 1.0f, 1e-4f);
  EXPECT_NEAR(joy->joyVec.y, 0.0f, 1e-4f);
  EXPECT_GT(player->transform().position().x - start.x, 1.0f) << "the player walks to the right of the screen";
  EXPECT_EQ(g.world.find("Tutorial"), nullptr) << "the press that steers also takes the hint away";
}

TEST(SampleSceneTouch, DownDragAndUpReachTheJoystickThroughTheBindingsResolvedAtLoad) {
  struct Case {
    const char* what;
    Vec2 drag_to;  // from a press at 540, 600
    Vec3 way;      // the way the player should walk in the arena
  };
  const Case cases[] = {
      {"up the screen", {540, 800}, {0, 0, 1}},
      {"to the left", {340, 600}, {-1, 0, 0}},
  };
  for (const Case& c : cases) {
    Game g;
    ASSERT_TRUE(g.world.load_scene("SampleScene"));
    std::vector<std::string> wiring;
    for (const ui::BindingReport& b : ui::list_bindings(g.world))
      if (b.object == "Canvas/JoyStickArea")
        wiring.push_back(b.event + " -> " + b.target + "." + b.method + (b.resolved ? "" : " (unresolved)"));
    ASSERT_EQ(wiring, (std::vector<std::string>{"on_down -> JoyStick.PointDown", "on_drag -> JoyStick.Drag",
                                                "on_up -> JoyStick.Drop"}));
    // Names are read only by the lookup at load: spoilt now, they change nothing for the events.
    auto* area = g.world.find_path("Canvas/JoyStickArea")->get<ui::PointerArea>();
    for (auto* list : {&area->on_down, &area->on_drag, &area->on_up})
      for (ui::MethodBinding& b : *list) b.method = "NoSuchMethod";
    ASSERT_TRUE(g.RunUntilTheBattleOpens());
    GameObject* player = g.world.find("Player");
    ASSERT_NE(player, nullptr);
    JoyStick* joy = JoyStick::instance.in(g.world);
    ASSERT_NE(joy, nullptr);
    const Vec3 start = player->transform().position();

    g.Touch(PointerEvent::Kind::Down, {540, 600});
    EXPECT_TRUE(joy->isPlayerMoving) << c.what << ": the down reached PointDown";
    for (int i = 0; i < 25; ++i) g.Touch(PointerEvent::Kind::Drag, c.drag_to);
    const Vec3 moved = player->transform().position() - start;
    const float along = moved.x * c.way.x + moved.z * c.way.z;
    const float across = moved.x * c.way.z - moved.z * c.way.x;
    EXPECT_GT(along, 1.0f) << c.what << ": the drags reached Drag and the player walks their way";
    EXPECT_LT(std::abs(across), 0.2f) << c.what;

    g.Touch(PointerEvent::Kind::Up, c.drag_to);
    EXPECT_FALSE(joy->isPlayerMoving) << c.what << ": the up reached Drop";
    EXPECT_EQ(joy->joyVec, Vec3::zero()) << c.what;
    const Vec3 released = player->transform().position();
    for (int i = 0; i < 10; ++i) g.world.frame(0.02f);
    const Vec3 after = player->transform().position();
    EXPECT_NEAR(after.x, released.x, 0.05f) << c.what << ": the player stops with the thumb";
    EXPECT_NEAR(after.z, released.z, 0.05f) << c.what;
    for (const std::string& line : g.lines) EXPECT_FALSE(line.starts_with("ui:")) << c.what << ": " << line;
  }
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
    if (!JoyStick::instance.in(g.world)) ++drags_after_the_fall;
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
