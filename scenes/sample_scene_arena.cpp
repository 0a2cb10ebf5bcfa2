#include "scenes/sample_scene_arena.h"

#include <string>

#include "arena/battle_maps.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/colliders.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/paint.h"

namespace scenes {

std::vector<platform::Transform*> build_floor(platform::World& world, const FloorValues& v) {
  std::vector<platform::Transform*> tiles;
  auto& floor = world.create_object("Floor");
  const float half = 0.5f * v.tile_size * static_cast<float>(v.tiles_per_side - 1);
  for (int row = 0; row < v.tiles_per_side; ++row)
    for (int col = 0; col < v.tiles_per_side; ++col) {
      auto& tile = world.create_object("Tile" + std::to_string(row * v.tiles_per_side + col), &floor);
      tile.set_layer("Floor");
      tile.transform().set_local_position(
          {static_cast<float>(col) * v.tile_size - half, -0.5f, static_cast<float>(row) * v.tile_size - half});
      // A hair of gap between tiles shows the grid.
      tile.transform().set_local_scale({v.tile_size * 0.98f, 1.0f, v.tile_size * 0.98f});
      const bool alt = (row + col) % 2 == 1;
      tile.add<platform::render::MeshRenderer>(platform::render::MeshKind::Box, alt ? v.tile_color_alt : v.tile_color);
      tile.add<platform::BoxCollider>();
      tile.add<platform::render::PaintSurface>();
      tiles.push_back(&tile.transform());
    }
  return tiles;
}

BattleMaps& build_map(platform::World& world, const std::vector<platform::Transform*>& tiles) {
  auto& map = world.create_object("Map");
  auto& maps = map.add<BattleMaps>();
  for (platform::Transform* t : tiles) maps.Maps.emplace_back(t);
  return maps;
}

platform::GameObject& build_bot(platform::World& world, int number, platform::Vec3 position, platform::Color color) {
  auto& bot = world.create_object("Bot" + std::to_string(number));
  bot.set_tag("Player");
  bot.transform().set_position(position);
  bot.transform().look_at({0, position.y, 0});
  auto& cannon = world.create_object("Cannon", &bot);
  cannon.transform().set_local_position({0, 1.1f, 0.45f});
  cannon.transform().set_local_scale({0.3f, 0.3f, 0.6f});
  cannon.add<platform::render::MeshRenderer>(platform::render::MeshKind::Box, color);
  auto& body = world.create_object("Body", &bot);
  body.transform().set_local_position({0, 0.9f, 0});
  body.transform().set_local_scale({0.9f, 0.9f, 0.9f});
  auto& renderer = body.add<platform::render::MeshRenderer>(platform::render::MeshKind::Capsule, color);
  renderer.casts_shadow = true;
  body.add<platform::render::PaintSurface>();
  auto& collider = bot.add<platform::CapsuleCollider>();
  collider.center = {0, 0.9f, 0};
  collider.radius = 0.45f;
  collider.height = 1.8f;
  return bot;
}

}  // namespace scenes
