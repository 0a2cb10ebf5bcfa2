// The arena part of "SampleScene": the tiled floor, the Map object and the bots. Kept apart so
// that the bots and the shrinking arena can add their components here.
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

struct FloorValues;
struct SampleSceneValues;

/// The floor "Floor" of square tiles (top face at height 0, layer "Floor", each paintable);
/// returns the tiles' transforms in row order.
std::vector<platform::Transform*> build_floor(platform::World& world, const FloorValues& values);
/// The arena object "Map" that owns `tiles` (the floor of `values.floor`, in row order) and the
/// shrink stages: one stage per ring of tiles from the outside in, the innermost ring kept; the
/// walkable floor "RealMap" under the tiles; the pickup box template; and the paint rain.
BattleMaps& build_map(platform::World& world, const std::vector<platform::Transform*>& tiles,
                      const SampleSceneValues& values);
/// One bot "Bot<number>" at `position`, facing the middle: the combatant body in its palette
/// colour (child 1 carries the palette number); it walks, wanders and fires `bullet` (with none
/// it only walks). Its level and nickname are shown by its overhead display, built afterwards.
platform::GameObject& build_bot(platform::World& world, int number, platform::Vec3 position,
                                const SampleSceneValues& values, const platform::TemplateRef& bullet = nullptr);

/// One more bot joining a battle already under way (benchmarks and tools): built by build_bot,
/// registered after the others and given its own copy of the tiles still standing, as the arena's
/// set-up gives every bot of the scene; without them it would wander to its own spot every frame.
platform::GameObject& join_battle(platform::World& world, int number, platform::Vec3 position,
                                  const SampleSceneValues& values, const platform::TemplateRef& bullet = nullptr);

/// The walkable floor object under the tiles.
inline constexpr const char* kRealMapName = "RealMap";

}  // namespace scenes
