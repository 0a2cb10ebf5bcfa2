// The arena part of "SampleScene": the tiled floor, the Map object and the bot bodies. Kept apart
// so that the bots and the shrinking arena can add their components here.
#pragma once

#include <vector>

#include "platform/core/math.h"
#include "platform/core/template.h"

class BattleMaps;
namespace platform {
class GameObject;
class Transform;
class World;
}  // namespace platform

namespace scenes {

struct FloorValues {
  // 14 a side: the arena loses one ring every ten seconds from 6 s on, so its sixth and last
  // stage, at 56 s, leaves the middle two by two and forces the end at about one minute.
  int tiles_per_side = 14;
  float tile_size = 2.0f;
  platform::Color tile_color = platform::Color::rgb8(196, 210, 232);
  platform::Color tile_color_alt = platform::Color::rgb8(160, 178, 210);
};

/// The floor "Floor" of square tiles (top face at height 0, layer "Floor", each paintable);
/// returns the tiles' transforms in row order.
std::vector<platform::Transform*> build_floor(platform::World& world, const FloorValues& values);
/// The arena object "Map" that owns the tiles and the shrink stages: one stage per ring of tiles
/// from the outside in, the innermost ring kept; the walkable floor "RealMap" under the tiles; the
/// pickup box template; and the paint rain over the floor.
BattleMaps& build_map(platform::World& world, const std::vector<platform::Transform*>& tiles);
/// One bot "Bot<number>" at `position`: tagged "Player", its body as child 1 in `color` until the
/// palette colours it; it walks, wanders and fires `bullet` (with none it only walks).
platform::GameObject& build_bot(platform::World& world, int number, platform::Vec3 position, platform::Color color,
                                const platform::TemplateRef& bullet = nullptr);

/// The bots' palette, by palette number - 1: distinct in hue and brightness, also for colour-blind
/// players, and apart from the player's blue.
const std::vector<platform::Color>& bot_palette();
/// The colour that doomed tiles blink to.
platform::Color warning_color();
/// The walkable floor object under the tiles.
inline constexpr const char* kRealMapName = "RealMap";

}  // namespace scenes
