// The whole loop as a player goes round it: the menu on a first start, a name typed in, three won
// battles, a defeat, and the game started again on the same settings.
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>

#include "app/game_services.h"
#include "battle/game_manager.h"
#include "battle/in_game_manager.h"
#include "combatants/ai_movement.h"
#include "combatants/player_movement.h"
#include "platform/ads/simulated_ads.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/settings.h"
#include "platform/core/world.h"
#include "platform/ui/input_field.h"
#include "platform/ui/ui_system.h"

using namespace platform;

namespace {

// One run of the game on a settings folder, headless, with the game's services.
struct GameRun {
  World world;
  explicit GameRun(const std::filesystem::path& settings) {
    world.random().reseed(31);
    world.set_settings(std::make_shared<SettingsStore>(settings));
    tilefall::install_game(world, {.window = false, .font_text = false});
    world.load_scene("Main");
    Step(1.0f);
  }
  void Step(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 50 + 0.5f); ++i) world.frame(0.02f);
  }
  // A thumb's tap on the middle of the shown object of that name, as the interface laid it out.
  bool Tap(const std::string& name) {
    GameObject* o = world.find(name);
    if (!o) return false;
    const auto placed = world.system<ui::UiSystem>()->placement(*o);
    if (!placed) return false;
    const Vec2 middle = placed->screen.center();
    world.input().queue(PointerEvent{PointerEvent::Kind::Down, middle});
    world.frame(0.02f);
    world.input().queue(PointerEvent{PointerEvent::Kind::Up, middle});
    world.frame(0.02f);
    return true;
  }
  // Taps a button that loads `scene` until it has: a placeholder ad that the simulated ad service
  // shows over the menu or the battle takes the first tap, as a player closes it.
  bool TapInto(const std::string& name, const std::string& scene) {
    for (int tries = 0; tries < 3 && world.scene_name() != scene; ++tries) {
      if (!Tap(name)) return false;
      Step(0.5f);
    }
    return world.scene_name() == scene;
  }
  // A full-screen ad (the start button's interstitial, the menu's app-open ad) covers the game,
  // which waits under it: the player taps it away.
  void CloseTheAd() {
    auto* ads = world.system<ads::SimulatedAds>();
    if (!ads || !ads->full_screen()) return;
    const Vec2 middle = world.input().screen_size() * 0.5f;
    world.input().queue(PointerEvent{PointerEvent::Kind::Down, middle});
    world.frame(0.02f);
    world.input().queue(PointerEvent{PointerEvent::Kind::Up, middle});
    world.frame(0.02f);
    ASSERT_FALSE(ads->full_screen());
  }
  // Plays a battle out by fighting: every bot dies to the first bullet that reaches it, and the
  // player's health holds so that it is the one left standing. The player, held on the middle,
  // turns to the nearest bot, so that a bot pressed against its side is not out of its fire.
  void WinABattle() {
    ASSERT_TRUE(TapInto("StartButton", "SampleScene"));
    CloseTheAd();
    for (int i = 0; i < 90 * 50 && !(InGameManager::instance.in(world) && !InGameManager::instance.in(world)->OnlyOne); ++i) {
      PlayerMovement* player = nullptr;
      const AIMovement* nearest = nullptr;
      for (auto& o : world.objects()) {
        if (auto* bot = o->get<AIMovement>()) {
          if (bot->HealthCount > 1) bot->HealthCount = 1;
          if (!nearest || bot->transform().position().length() < nearest->transform().position().length()) nearest = bot;
        }
        if (auto* p = o->get<PlayerMovement>()) player = p;
      }
      if (player) {
        player->HealthCount = 100;
        // Held on the middle, which the last stage keeps.
        const Vec3 at = player->transform().position();
        if (at.x * at.x + at.z * at.z > 1) player->transform().set_position({0, at.y, 0});
        if (nearest) {
          const Vec3 to = nearest->transform().position() - player->transform().position();
          if (to.x * to.x + to.z * to.z > 1e-4f) player->transform().set_rotation(Quat::look_rotation({to.x, 0, to.z}));
        }
      }
      world.frame(0.02f);
    }
    ASSERT_FALSE(InGameManager::instance.in(world)->OnlyOne) << "the battle was won";
    Step(2.0f);
    ASSERT_TRUE(TapInto("Continue", "Main"));
    CloseTheAd();  // the app-open ad over the menu, the bar waiting under it
    Step(1.5f);  // the menu credits the win over its one-second animation
  }
};

}  // namespace

TEST(GameLoop, AFirstStartThreeWinsAndADefeatAreKeptAcrossARestart) {
  set_log_quiet(true);
  const std::filesystem::path settings =
      std::filesystem::temp_directory_path() / ("tilefall_loop_" + std::to_string(::testing::UnitTest::GetInstance()->random_seed()));
  std::filesystem::remove_all(settings);
  {
    GameRun first(settings);
    GameManager* profile = GameManager::instance.in(first.world);
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->PlayerName, "Player");
    EXPECT_EQ(profile->Level, 0) << "shown as level 1";
    if (auto* field = first.world.find("NameField")->get<ui::InputField>()) field->set_text("하늘 Ace");
    first.Step(0.1f);
    for (int win = 0; win < 3; ++win) {
      first.WinABattle();
      if (HasFatalFailure()) return;
    }
    EXPECT_EQ(GameManager::instance.in(first.world)->Level, 1) << "three wins make a level";
    EXPECT_FLOAT_EQ(first.world.settings().get_float("EXP"), 0.0f);

    // A defeat: walk off the floor, then retry.
    ASSERT_TRUE(first.TapInto("StartButton", "SampleScene"));
    first.CloseTheAd();
    first.Step(2.5f);
    for (int i = 0; i < 12 * 50 && !GameManager::instance.in(first.world)->DieCheck; ++i) {
      if (auto* player = first.world.find("Player"))
        player->transform().set_position(player->transform().position() + Vec3{0, 0, -0.25f});
      first.world.frame(0.02f);
    }
    ASSERT_TRUE(GameManager::instance.in(first.world)->DieCheck) << "the player fell and lost";
    first.Step(1.5f);
    ASSERT_TRUE(first.TapInto("Retry", "Main"));
    EXPECT_FALSE(GameManager::instance.in(first.world)->DieCheck);
  }
  {
    GameRun again(settings);
    GameManager* profile = GameManager::instance.in(again.world);
    ASSERT_NE(profile, nullptr);
    EXPECT_EQ(profile->PlayerName, "하늘 Ace");
    EXPECT_EQ(profile->Level, 1);
    EXPECT_FLOAT_EQ(again.world.settings().get_float("EXP"), 0.0f);
    EXPECT_EQ(profile->SoundCheck, 0);
    EXPECT_EQ(profile->VibeCheck, 0);
  }
  std::filesystem::remove_all(settings);
  set_log_quiet(false);
}
