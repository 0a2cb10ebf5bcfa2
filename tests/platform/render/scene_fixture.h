// A tiny arena for the renderer's tests: a floor, a camera, a light and combatants built in code.
#pragma once

#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/paint.h"
#include "platform/render/render_system.h"

namespace tilefall_test {

using namespace platform;
using namespace platform::render;

inline constexpr Color kFloorColor{0.55f, 0.6f, 0.7f};

/// A floor of `size` x `size` units with its top at y = 0, paintable.
inline GameObject& make_floor(World& world, float size = 10) {
  GameObject& floor = world.create_object("Floor");
  floor.transform().set_local_scale({size, 1, size});
  floor.add<MeshRenderer>(MeshKind::Plane, kFloorColor);
  floor.add<PaintSurface>().resolution_scale = 4;
  return floor;
}

/// A box tile of 1 x 0.4 x 1 whose top is at y = 0.
inline GameObject& make_tile(World& world, Vec3 centre_top, Color color = kFloorColor) {
  GameObject& tile = world.create_object("Tile");
  tile.transform().set_position({centre_top.x, centre_top.y - 0.2f, centre_top.z});
  tile.transform().set_local_scale({1, 0.4f, 1});
  tile.add<MeshRenderer>(MeshKind::Box, color);
  tile.add<PaintSurface>();
  return tile;
}

/// A combatant standing at `feet`: child 0 the head, child 1 the body (its colour), child 2 the cannon.
inline GameObject& make_combatant(World& world, Vec3 feet, Color color) {
  GameObject& root = world.create_object("Player");
  root.set_tag("Player");
  root.transform().set_position(feet);
  GameObject& head = world.create_object("Head", &root);
  head.transform().set_local_position({0, 1.75f, 0});
  head.transform().set_local_scale({0.6f, 0.6f, 0.6f});
  head.add<MeshRenderer>(MeshKind::Sphere, color);
  GameObject& body = world.create_object("Body", &root);
  body.transform().set_local_position({0, 0.75f, 0});
  body.transform().set_local_scale({0.8f, 0.75f, 0.8f});
  auto& r = body.add<MeshRenderer>(MeshKind::Capsule, color);
  r.casts_shadow = true;
  body.add<PaintSurface>();
  GameObject& cannon = world.create_object("Cannon", &root);
  cannon.transform().set_local_position({0, 0.9f, 0.45f});
  cannon.transform().set_local_euler_angles({90, 0, 0});
  cannon.transform().set_local_scale({0.25f, 0.3f, 0.25f});
  cannon.add<MeshRenderer>(MeshKind::Cylinder, color);
  return root;
}

/// The main camera looking down at `target` from behind and above.
inline Camera& make_camera(World& world, Vec3 eye = {0, 7, -7}, Vec3 target = {0, 0.5f, 0}) {
  GameObject& o = world.create_object("Main Camera");
  o.set_tag("MainCamera");
  o.transform().set_position(eye);
  o.transform().look_at(target);
  return o.add<Camera>();
}

inline DirectionalLight& make_light(World& world) {
  GameObject& o = world.create_object("Sun");
  o.transform().set_euler_angles({50, 30, 0});
  return o.add<DirectionalLight>();
}

}  // namespace tilefall_test
