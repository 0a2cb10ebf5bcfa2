// The game's world as the scene tests build it: every service the game installs, headless,
// seeded, with the error lines it logs collected.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "app/game_services.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/ui/ui_system.h"

namespace scene_test {

/// A headless game world; tests derive from it for what they read of their scene.
struct GameWorld {
  platform::World world;
  std::string errors;  // every error line logged while it lives
  int listener = 0;

  explicit GameWorld(std::uint64_t seed = 7) {
    world.random().reseed(seed);
    tilefall::install_game(world, tilefall::ServiceChoice{.window = false, .font_text = false});
    listener = platform::add_log_listener([this](platform::LogLevel level, std::string_view line) {
      if (level == platform::LogLevel::Error) errors += std::string(line) + "\n";
    });
  }
  ~GameWorld() { platform::remove_log_listener(listener); }
  GameWorld(const GameWorld&) = delete;
  GameWorld& operator=(const GameWorld&) = delete;

  /// Whole frames of 0.02 s for `seconds` of game time.
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 50 + 0.5f); ++i) world.frame(0.02f);
  }
  /// Where the interface drew `o` in the last layout, in screen pixels.
  std::optional<platform::ui::Rect> OnScreen(const platform::GameObject& o) const {
    auto placed = world.system<platform::ui::UiSystem>()->placement(o);
    if (!placed) return std::nullopt;
    return placed->screen;
  }
};

}  // namespace scene_test
