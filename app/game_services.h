// The game's services and scenes on a world: the one place that says which systems the game runs
// with. The executable, the tests and the benchmarks all build their worlds through it.
#pragma once

#include <cstddef>

namespace platform {
class World;
}  // namespace platform

namespace tilefall {

struct ServiceChoice {
  /// Real sound, rumble; otherwise recording backends that only note what was asked.
  bool window = false;
  /// Real glyphs from the font; otherwise text is laid out by metrics alone (tests, benchmarks).
  bool font_text = true;
};

/// How many events the game's own runs (the window, headless battles) keep in their record: the
/// game reads only the current battle's, so a long session stays flat. The driver, whose tools read
/// the record, keeps the engine's longer default.
inline constexpr std::size_t kGameEventLimit = 1000;

/// Adds rendering state, physics, navigation, the interface, haptics, sound and the ad service
/// (unless the world has one), then registers the scenes "Main" and "SampleScene". Nothing is loaded.
void install_game(platform::World& world, ServiceChoice choice);

}  // namespace tilefall
