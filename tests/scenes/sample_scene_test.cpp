#include <gtest/gtest.h>

#include <string>

#include "battle/battle_outcome.h"
#include "battle/game_manager.h"
#include "battle/in_game_manager.h"
#include "combatants/joy_stick.h"
#include "combatants/player_movement.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/haptics/haptics.h"
#include "platform/navigation/navigation_system.h"
#include "platform/physics/physics_system.h"
#include "platform/render/paint.h"
#include "platform/render/render_system.h"
#include "platform/ui/button.h"
#include "platform/ui/ui_system.h"
#include "app/game_services.h"
#include "scenes/scenes.h"

using namespace platform;

namespace {

// The game's world with its services, headless, seeded.
struct Game {
  World world;
  std::string errors;
  int listener = 0;
  Game() {
    world.random().reseed(7);
    tilefall::install_game(world, tilefall::ServiceChoice{false, false});
    listener = add_log_listener([this](LogLevel level, std::string_view line) {
      if (level == LogLevel::Error) errors += std::string(line) + "\n";
    });
  }
  ~Game() { remove_log_listener(listener); }
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 50 + 0.5f); ++i) world.frame(0.02f);
  }
  int PaintedFloorTexels() {
    int n = 0;
    if (GameObject* floor = world.find("Floor"))
      for (GameObject* tile : floor->children())
        if (auto* s = tile->get<render::PaintSurface>()) n += s->painted_texels();
    return n;
  }
};

}  // namespace

TEST(SampleScene, OpensAfterTheCountdownAndItsVolleysPaintTheFloor) {
  Game g;
  ASSERT_TRUE(g.world.load_scene("SampleScene"));
  g.Run(1.0f);
  EXPECT_FALSE(InGameManager::instance->GameStart);
  EXPECT_EQ(g.PaintedFloorTexels(), 0) << "nobody fires before the battle opens";
  g.Run(1.5f);
  EXPECT_TRUE(InGameManager::instance->GameStart);
  EXPECT_EQ(InGameManager::instance->Targets.size(), 8u);
  EXPECT_TRUE(g.world.find("JoyStickArea")) << "the joystick area is shown once the battle opens";
  g.Run(2.0f);
  EXPECT_GT(g.PaintedFloorTexels(), 0) << "bullets that land leave paint";
  EXPECT_EQ(BattleOutcome(g.world), "");
  EXPECT_EQ(g.errors, "");
}

TEST(SampleScene, APlayerWhoWalksOffTheFloorFallsAndLoses) {
  Game g;
  g.world.load_scene("SampleScene");
  g.Run(2.0f);
  JoyStick* joy = JoyStick::instance.get();
  ASSERT_NE(joy, nullptr);
  // Steer straight down the screen (world -z) until off the edge.
  joy->PointDown({540, 600});
  joy->Drag({540, 300});
  g.Run(8.0f);
  EXPECT_EQ(BattleOutcome(g.world), "Defeat (fell)");
  GameObject* death = g.world.find("DeathPanel");
  ASSERT_NE(death, nullptr) << "the defeat panel is shown";
  EXPECT_TRUE(GameManager::instance->DieCheck);
  EXPECT_EQ(g.world.find("Player"), nullptr);
  auto& played = static_cast<haptics::RecordingHaptics&>(g.world.system<haptics::Haptics>()->backend()).played;
  EXPECT_EQ(std::count(played.begin(), played.end(), haptics::HapticType::Failure), 1);
}

TEST(SampleScene, WithThePlayerAloneRunsTheVictoryAndReturnsToTheMenu) {
  Game g;
  g.world.load_scene("SampleScene");
  InGameManager::instance->Targets.resize(1);  // as the driver does: the player alone
  g.Run(0.1f);
  EXPECT_EQ(BattleOutcome(g.world), "Victory");
  EXPECT_NE(g.world.find("Victory"), nullptr);
  g.Run(2.0f);
  auto* button = g.world.find("Continue");
  ASSERT_NE(button, nullptr);
  ASSERT_TRUE(button->get<ui::Button>()->press());
  g.Run(0.1f);
  EXPECT_EQ(g.world.scene_name(), "Main");
  EXPECT_TRUE(GameManager::instance->GetExp);
  EXPECT_NE(g.world.find("StartButton"), nullptr);
  EXPECT_EQ(g.errors, "");
}

TEST(MainScene, StartsTheBattleFromItsButtonWithOneProfile) {
  Game g;
  g.world.load_scene("Main");
  g.Run(0.1f);
  ASSERT_TRUE(g.world.find("StartButton")->get<ui::Button>()->press());
  g.Run(0.1f);
  EXPECT_EQ(g.world.scene_name(), "SampleScene");
  int profiles = 0;
  for (auto& o : g.world.objects())
    if (o->get<GameManager>() && !o->destroying()) ++profiles;
  EXPECT_EQ(profiles, 1) << "the battle's own profile copy removed itself";
}
