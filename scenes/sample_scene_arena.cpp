#include "scenes/sample_scene_arena.h"

#include <memory>
#include <string>

#include "arena/battle_maps.h"
#include "arena/color_chanager.h"
#include "arena/colors_parent.h"
#include "arena/item_box.h"
#include "arena/rain_object_pool.h"
#include "arena/rain_script.h"
#include "arena/tile_rings.h"
#include "battle/in_game_manager.h"
#include "combatants/ai_movement.h"
#include "combatants/off_screen_indicator.h"
#include "platform/navigation/nav_agent.h"
#include "platform/navigation/nav_surface.h"
#include "platform/navigation/navigation_system.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/beacon.h"
#include "platform/render/fall_away.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/paint.h"
#include "platform/render/pulse.h"
#include "platform/render/tint.h"
#include "scenes/combatant_body.h"
#include "scenes/sample_scene_pickups.h"
#include "scenes/sample_scene_values.h"
#include "scenes/scene_parts.h"

namespace scenes {

namespace {

// The tiles are unit-thick boxes with their top face at height 0; the walkable floor under them
// has the same thickness and middle height.
constexpr float kTileMiddleHeight = -0.5f;

}  // namespace

std::vector<platform::Transform*> build_floor(platform::World& world, const FloorValues& v) {
  std::vector<platform::Transform*> tiles;
  auto& floor = world.create_object("Floor");
  const float half = 0.5f * v.tile_size * static_cast<float>(v.tiles_per_side - 1);
  for (int row = 0; row < v.tiles_per_side; ++row)
    for (int col = 0; col < v.tiles_per_side; ++col) {
      auto& tile = world.create_object("Tile" + std::to_string(row * v.tiles_per_side + col), &floor);
      tile.set_layer("Floor");
      tile.transform().set_local_position({static_cast<float>(col) * v.tile_size - half, kTileMiddleHeight,
                                           static_cast<float>(row) * v.tile_size - half});
      // Edge to edge: a ray along a seam must still find the floor; the checker shows the grid.
      tile.transform().set_local_scale({v.tile_size, 1.0f, v.tile_size});
      const bool alt = (row + col) % 2 == 1;
      tile.add<platform::render::MeshRenderer>(platform::render::MeshKind::Box, alt ? v.tile_color_alt : v.tile_color);
      tile.add<platform::BoxCollider>();
      tile.add<platform::render::PaintSurface>().resolution_scale = v.paintResolution;
      // A removed tile drops and tumbles away, fading, instead of vanishing.
      auto& fall = tile.add<platform::render::FallAway>();
      fall.seconds = v.fallSeconds;
      fall.spin = v.fallSpin;
      tiles.push_back(&tile.transform());
    }
  return tiles;
}

namespace {

platform::GameObject& Palette(platform::World& world, const SampleSceneValues& v) {
  if (auto* found = world.find("ColorsParent", true)) return *found;
  auto& o = world.create_object("ColorsParent");
  o.add<ColorsParent>().colors = v.botPalette;
  return o;
}

// The colour of palette number `number`; white, which the palette then leaves alone with a
// warning, for a bot the palette has no colour for.
platform::Color BotColor(const SampleSceneValues& v, int number) {
  if (number < 1 || number > static_cast<int>(v.botPalette.size())) return platform::Color::white();
  return v.botPalette[static_cast<std::size_t>(number - 1)];
}

// A thin slab through the crate's middle along one axis (0 x, 1 y, 2 z), standing out of the two
// faces it crosses: how the panels and the icons are drawn on opposite faces with one part.
platform::GameObject& Through(platform::World& world, platform::GameObject& parent, const char* name, int axis,
                              platform::Vec2 at, platform::Vec2 size, float depth, float angle, platform::Color color) {
  using platform::Vec3;
  // Across and up the faces it crosses: z and y on the sides, x and z on the top, x and y in front.
  Vec3 middle, scale, turn;
  switch (axis) {
    case 0: middle = {0, at.y, at.x}, scale = {depth, size.y, size.x}, turn = {angle, 0, 0}; break;
    case 1: middle = {at.x, 0, at.y}, scale = {size.x, depth, size.y}, turn = {0, angle, 0}; break;
    default: middle = {at.x, at.y, 0}, scale = {size.x, size.y, depth}, turn = {0, 0, -angle}; break;
  }
  auto& part = Part(world, parent, name, platform::render::MeshKind::Box, color, middle, scale);
  part.transform().set_local_euler_angles(turn);
  return part;
}

// One kind's model: the kind's icon on the top, which the camera sees best, and the kind's colour
// for the shared panels, given to them as the model is shown.
platform::GameObject& KindModel(platform::World& world, platform::GameObject& box, const char* name,
                                platform::Color color, const std::vector<IconStroke>& icon,
                                const std::vector<platform::render::MeshRenderer*>& panels, const PickupLookValues& v) {
  auto& model = world.create_object(name, &box);
  auto& tint = model.add<platform::render::Tint>();
  tint.color = color;
  for (platform::render::MeshRenderer* panel : panels) tint.renderers.emplace_back(panel);
  const float depth = v.crateSize + 2 * (v.panelDepth + v.iconDepth);
  for (const IconStroke& s : icon)
    Through(world, model, "Icon", 1, s.at, s.size, depth, s.angle, v.iconColor)
        .get<platform::render::MeshRenderer>()->unlit = true;
  return model;
}

// The white shell that rims every face, glowing in and out, with a panel on each face that the
// kind shown colours; and the beacon that shows while the box falls: a shaft of light down to the
// tile it lands on and a mark on that tile. Returns the panels' renderers.
std::vector<platform::render::MeshRenderer*> ShellAndBeacon(platform::World& world, platform::GameObject& box,
                                                            const PickupLookValues& v) {
  using platform::render::MeshKind;
  const float c = v.crateSize;
  auto& shell = Part(world, box, "Shell", MeshKind::Box, v.shellColor, {}, {c, c, c});
  // Unlit, so that the rim stays bright in any light, and outlined in dark over the paint.
  shell.get<platform::render::MeshRenderer>()->unlit = true;
  shell.get<platform::render::MeshRenderer>()->outlined = true;
  auto& glow = shell.add<platform::render::Pulse>();
  glow.color = v.glowColor;
  glow.rate = v.glowRate;
  glow.amount = v.glowAmount;
  std::vector<platform::render::MeshRenderer*> panels;
  for (int axis = 0; axis < 3; ++axis)
    panels.push_back(Through(world, box, "Panel", axis, {}, {v.panelSize, v.panelSize}, c + 2 * v.panelDepth, 0,
                             v.shellColor)
                         .get<platform::render::MeshRenderer>());
  auto& shaft = Part(world, box, "Shaft", MeshKind::Cylinder, v.beaconColor, {}, {v.shaftWidth, 1, v.shaftWidth});
  auto& mark = Part(world, box, "Mark", MeshKind::Cylinder, v.beaconColor, {}, {v.markSize, 0.005f, v.markSize});
  for (platform::GameObject* part : {&shaft, &mark}) part->get<platform::render::MeshRenderer>()->unlit = true;
  auto& beacon = box.add<platform::render::Beacon>();
  beacon.shaft = &shaft;
  beacon.mark = &mark;
  beacon.ground_height = kTileMiddleHeight + 0.5f + v.markLift;
  beacon.rest_height = kTileMiddleHeight + 0.5f + 0.5f * v.boxSize;
  return panels;
}

/// The pickup box: a crate that falls from where it is dropped, with one model per kind (all
/// hidden; the box shows the one it draws, which colours the panels): yellow panels with a bolt,
/// orange ones with a fan of three shots and green ones with a cross, on a white shell that rims
/// every face.
platform::TemplateRef BoxTemplate(platform::World& world, const SampleSceneValues& values) {
  const std::shared_ptr<const PickupTable> pickups = SamplePickups(values);  // the kinds, in their colours
  const PickupLookValues look = values.pickupLook;
  return platform::make_scene_template(
      world.scene_load_serial(), "ItemBox", [pickups, look](platform::World& w) -> platform::GameObject& {
        auto& box = w.create_object("ItemBox");
        box.set_layer("ItemBox");
        auto& item = box.add<ItemBox>();
        item.ItemRotateSpeed = look.spin;
        item.pickups = pickups;
        auto& body = box.add<platform::RigidBody>();
        body.set_freeze_rotation({true, true, true});
        const float size = look.boxSize;
        box.add<platform::BoxCollider>().set_size({size, size, size});

        const auto panels = ShellAndBeacon(w, box, look);
        const std::vector<PickupKind>& kinds = pickups->Rows();
        auto& speed = KindModel(w, box, "SpeedUp", kinds[0].color, look.speedUpIcon, panels, look);
        auto& multi = KindModel(w, box, "MultiShot", kinds[1].color, look.multiShotIcon, panels, look);
        auto& heal = KindModel(w, box, "HpUp", kinds[2].color, look.hpUpIcon, panels, look);
        for (platform::GameObject* model : {&speed, &multi, &heal}) {
          model->set_shown(false);
          item.ItemPacks.emplace_back(model);
        }
        return box;
      });
}

/// One paint rain drop: a falling sphere whose decal marks what it lands on; it keeps to the floor
/// `floor` for as long as that is there.
platform::TemplateRef DropTemplate(platform::World& world, platform::Transform& floor, const SampleSceneValues& values) {
  const RainValues look = values.rain;
  const platform::Handle<platform::Transform> map(&floor);
  return platform::make_scene_template(
      world.scene_load_serial(), "RainDrop", [look, map](platform::World& w) -> platform::GameObject& {
        auto& drop = w.create_object("RainDrop");
        drop.set_layer("Rain");
        drop.transform().set_local_scale({look.dropScale, look.dropScale, look.dropScale});
        drop.add<platform::render::MeshRenderer>(platform::render::MeshKind::Sphere).unlit = true;
        drop.add<platform::RigidBody>();
        drop.add<platform::SphereCollider>().set_radius(0.5f);
        auto& decal = drop.add<platform::render::PaintDecal>();
        decal.size = look.decalSize;
        decal.scale = {look.decalScale, look.decalScale, look.decalScale};
        auto& rain = drop.add<RainScript>();
        rain.Map = map;
        return drop;
      });
}

}  // namespace

BattleMaps& build_map(platform::World& world, const std::vector<platform::Transform*>& tiles,
                      const SampleSceneValues& v) {
  const int side = v.floor.tiles_per_side;
  const float width = static_cast<float>(side) * v.floor.tile_size;
  const platform::Vec3 centre{0, kTileMiddleHeight, 0};

  // The walkable floor: a box of the tiles' extent with its top level with theirs; each stage
  // shrinks it to the tiles that are left.
  auto& real = world.create_object(kRealMapName);
  real.transform().set_position(centre);
  real.transform().set_local_scale({width, 1, width});
  real.add<platform::NavSurface>();

  auto& map = world.create_object("Map");
  auto& maps = map.add<BattleMaps>();
  for (platform::Transform* t : tiles) maps.Maps.emplace_back(t);
  maps.RealMap = &real.transform();
  maps.changeColor = v.warningColor;
  maps.ItemWaitMin = v.pickupWaitMin;
  maps.ItemWaitMax = v.pickupWaitMax;
  maps.FallClip = v.tilesFallClip;
  maps.BoxObject = BoxTemplate(world, v);
  world.templates().add(maps.BoxObject);

  // One stage per ring, outermost first; the innermost ring stays as the last small floor.
  for (int ring = 0; ring + 1 < arena::TileRingCount(side); ++ring) {
    GetMakeSmoke stage;
    const float left = static_cast<float>(side - 2 * (ring + 1)) * v.floor.tile_size;
    stage.ScalePos = {left, 1, left};
    for (int index : arena::TileRing(side, ring)) {
      if (index >= static_cast<int>(tiles.size())) continue;
      if (auto* r = tiles[static_cast<std::size_t>(index)]->object().get<platform::render::MeshRenderer>())
        stage.Cubes.emplace_back(r);
    }
    maps.SmokeDelete.push_back(std::move(stage));
  }

  // Paint rain: drops in the palette's colours and a pool held back.
  // Drops pass through bullets and one another; they splash on everything else.
  if (auto* physics = world.system<platform::PhysicsSystem>()) {
    const int drops = world.layers().id("Rain");
    physics->set_layers_collide(drops, world.layers().id("Bullet"), false);
    physics->set_layers_collide(drops, drops, false);
  }
  auto rain = DropTemplate(world, real.transform(), v);
  world.templates().add(rain);
  auto& group = world.create_object("Rain");
  for (int i = 0; i < v.rain.drops; ++i) {
    const platform::Vec3 at = centre + (v.rain.firstDrop + v.rain.dropStep * static_cast<float>(i));
    platform::GameObject* drop = world.spawn(rain, at, platform::Quat::identity(), &group);
    if (drop && !v.botPalette.empty())
      drop->get<RainScript>()->rainColor = v.botPalette[static_cast<std::size_t>(i) % v.botPalette.size()];
  }
  auto& pool_object = world.create_object("RainObjectPool");
  auto& pool = pool_object.add<RainObjectPool>();
  pool.poolingObjectPrefab = rain;
  pool.RainCount = v.rain.pooledDrops;
  pool.colors = v.botPalette;
  return maps;
}

platform::GameObject& build_bot(platform::World& world, int number, platform::Vec3 position,
                                const SampleSceneValues& v, const platform::TemplateRef& bullet) {
  const platform::Color own = BotColor(v, number);
  CombatantBody built = BuildCombatantBody(world, {"Bot" + std::to_string(number), position, own}, v.combatant);
  auto& bot = built.object;
  bot.transform().look_at({0, position.y, 0});
  auto& palette_number = built.body.add<ColorChanager>();
  palette_number.colorparent = Palette(world, v).get<ColorsParent>();
  palette_number.value = number;

  // Walking, the off-screen arrow and the wandering with its effects: a two-part splash in the
  // bullet's colour for hits, a burst in the bot's own colour for the end.
  auto& agent = bot.add<platform::NavAgent>();
  agent.speed = v.botSpeed;
  agent.radius = 0.5f * v.combatant.bodySize;
  agent.height = 2 * v.combatant.bodySize;
  // The walkable surface lies one cell height above the tile tops it is built from; the origin,
  // and the feet drawn from it, go back down onto the tiles.
  const auto* navigation = world.system<platform::NavigationSystem>();
  agent.base_offset = -(navigation ? navigation->settings() : platform::NavBuildSettings{}).cell_height;
  bot.add<OffScreenIndicator>();

  auto& ai = bot.add<AIMovement>();
  ai.MyNum = number;
  ai.hitParticle = BurstTemplate(world, "HitParticle", v.hitBurst, platform::Color::white());
  ai.DeathParticle = BurstTemplate(world, "DeathParticle" + std::to_string(number), v.deathBurst, own);
  ai.CannonRenderer = &built.cannon;
  ai.MultiShotCount = v.combatant.MultiShotCount;
  ai.BulletObj = bullet;
  ai.layerMask = world.layers().mask({"Floor", "Default"});
  ai.BulletTransform = built.muzzles;

  return bot;
}

platform::GameObject& join_battle(platform::World& world, int number, platform::Vec3 position,
                                  const SampleSceneValues& v, const platform::TemplateRef& bullet) {
  auto& bot = build_bot(world, number, position, v, bullet);
  if (InGameManager* battle = InGameManager::instance.in(world)) battle->Targets.emplace_back(&bot.transform());
  const platform::GameObject* map = world.find("Map");
  const BattleMaps* arena = map ? map->get<BattleMaps>() : nullptr;
  if (arena) bot.get<AIMovement>()->Map = arena->Maps;
  return bot;
}

}  // namespace scenes
