#include "scenes/sample_scene_arena.h"

#include <string>

#include <algorithm>
#include <cmath>

#include "arena/battle_maps.h"
#include "arena/color_chanager.h"
#include "arena/colors_parent.h"
#include "arena/item_box.h"
#include "arena/rain_object_pool.h"
#include "arena/rain_script.h"
#include "combatants/ai_movement.h"
#include "combatants/bullet_stater.h"
#include "combatants/off_screen_indicator.h"
#include "combatants/player_movement.h"
#include "platform/navigation/nav_agent.h"
#include "platform/navigation/nav_surface.h"
#include "platform/navigation/navigation_system.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/colliders.h"
#include "platform/physics/physics_system.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/animator.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/paint.h"
#include "platform/render/particle_effect.h"
#include "platform/render/ragdoll.h"
#include "platform/ui/canvas.h"
#include "platform/ui/rect_transform.h"
#include "platform/ui/text.h"
#include "scenes/scene_parts.h"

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
      // Edge to edge: a ray along a seam must still find the floor; the checker shows the grid.
      tile.transform().set_local_scale({v.tile_size, 1.0f, v.tile_size});
      const bool alt = (row + col) % 2 == 1;
      tile.add<platform::render::MeshRenderer>(platform::render::MeshKind::Box, alt ? v.tile_color_alt : v.tile_color);
      tile.add<platform::BoxCollider>();
      tile.add<platform::render::PaintSurface>();
      tiles.push_back(&tile.transform());
    }
  return tiles;
}

namespace {

// Designer values of the bots, the arena stages, the pickup box and the rain.
constexpr float kBotSpeed = 5.0f;
constexpr float kBotFireInterval = 0.55f;
constexpr int kBotMultiShot = 1;
constexpr float kMuzzleHeight = 1.1f;
constexpr float kMuzzlePitch = 8.0f;
constexpr float kMuzzleFan = 9.0f;
constexpr float kBoxSpin = 120.0f;  // degrees per second
constexpr int kRainDrops = 6;       // drops falling from the start
constexpr int kPooledDrops = 6;     // drops the pool holds back for tools

platform::GameObject& Palette(platform::World& world) {
  if (auto* found = world.find("ColorsParent", true)) return *found;
  auto& o = world.create_object("ColorsParent");
  o.add<ColorsParent>().colors = bot_palette();
  return o;
}

platform::GameObject& Part(platform::World& world, platform::GameObject& parent, const char* name,
                           platform::render::MeshKind kind, platform::Color color, platform::Vec3 at,
                           platform::Vec3 scale) {
  auto& o = world.create_object(name, &parent);
  o.transform().set_local_position(at);
  o.transform().set_local_scale(scale);
  o.add<platform::render::MeshRenderer>(kind, color);
  return o;
}

/// The pickup box: a small crate that falls from where it is dropped, with one model per kind
/// (all hidden; the box shows the one it draws): a yellow bolt, a fan of three orange shots and
/// a green cross.
platform::TemplateRef BoxTemplate() {
  return platform::make_template("ItemBox", [](platform::World& w) -> platform::GameObject& {
    using platform::render::MeshKind;
    auto& box = w.create_object("ItemBox");
    box.set_layer("ItemBox");
    auto& item = box.add<ItemBox>();
    item.ItemRotateSpeed = kBoxSpin;
    auto& body = box.add<platform::RigidBody>();
    body.freeze_rotation = {true, true, true};
    box.add<platform::BoxCollider>().size = {0.9f, 0.9f, 0.9f};

    auto& speed = w.create_object("SpeedUp", &box);
    Part(w, speed, "Bolt", MeshKind::Box, platform::Color::rgb8(255, 214, 0), {0.1f, 0.25f, 0}, {0.22f, 0.5f, 0.22f});
    Part(w, speed, "Bolt2", MeshKind::Box, platform::Color::rgb8(255, 214, 0), {-0.1f, -0.2f, 0}, {0.22f, 0.5f, 0.22f});
    auto& multi = w.create_object("MultiShot", &box);
    for (int i = -1; i <= 1; ++i)
      Part(w, multi, "Shot", MeshKind::Sphere, platform::Color::rgb8(255, 140, 0), {0.3f * i, 0, 0}, {0.26f, 0.26f, 0.26f});
    auto& heal = w.create_object("HpUp", &box);
    Part(w, heal, "Bar", MeshKind::Box, platform::Color::rgb8(40, 200, 90), {0, 0, 0}, {0.7f, 0.22f, 0.22f});
    Part(w, heal, "Post", MeshKind::Box, platform::Color::rgb8(40, 200, 90), {0, 0, 0}, {0.22f, 0.7f, 0.22f});
    for (platform::GameObject* model : {&speed, &multi, &heal}) {
      model->set_shown(false);
      item.ItemPacks.emplace_back(model);
    }
    return box;
  });
}

/// One paint rain drop: a falling sphere whose decal marks what it lands on.
platform::TemplateRef DropTemplate(platform::Transform* floor) {
  return platform::make_template("RainDrop", [floor](platform::World& w) -> platform::GameObject& {
    auto& drop = w.create_object("RainDrop");
    drop.set_layer("Rain");
    drop.transform().set_local_scale({0.35f, 0.35f, 0.35f});
    drop.add<platform::render::MeshRenderer>(platform::render::MeshKind::Sphere).unlit = true;
    drop.add<platform::RigidBody>();
    drop.add<platform::SphereCollider>().radius = 0.5f;
    auto& decal = drop.add<platform::render::PaintDecal>();
    decal.size = 0.45f;
    decal.scale = {4, 4, 4};
    auto& rain = drop.add<RainScript>();
    rain.Map = platform::Handle<platform::Transform>(floor);
    return drop;
  });
}

/// A one-shot burst of pieces; `inner` adds a second, smaller burst as child 0 (the hit effect's
/// layout, whose two effects both take the colour of the bullet that hit).
platform::TemplateRef Burst(std::string name, platform::Color color, int count, float speed, bool inner) {
  return platform::make_template(name, [name, color, count, speed, inner](platform::World& w) -> platform::GameObject& {
    auto& o = w.create_object(name);
    auto& fx = o.add<platform::render::ParticleEffect>();
    fx.start_color = color;
    fx.burst_count = count;
    fx.speed = speed;
    if (inner) {
      auto& core = w.create_object("Core", &o);
      auto& spark = core.add<platform::render::ParticleEffect>();
      spark.start_color = color;
      spark.burst_count = count / 2;
      spark.speed = speed * 0.5f;
      spark.size = 0.1f;
    }
    return o;
  });
}

}  // namespace

const std::vector<platform::Color>& bot_palette() {
  static const std::vector<platform::Color> colors{
      platform::Color::rgb8(213, 94, 0),     // 1 vermilion
      platform::Color::rgb8(240, 228, 66),   // 2 yellow
      platform::Color::rgb8(0, 158, 115),    // 3 bluish green
      platform::Color::rgb8(204, 121, 167),  // 4 reddish purple
      platform::Color::rgb8(230, 159, 0),    // 5 orange
      platform::Color::rgb8(86, 180, 233),   // 6 sky blue, far lighter than the player
      platform::Color::rgb8(60, 60, 72),     // 7 charcoal
  };
  return colors;
}

platform::Color warning_color() { return platform::Color::rgb8(220, 30, 60); }

BattleMaps& build_map(platform::World& world, const std::vector<platform::Transform*>& tiles) {
  // The tiles' grid: its extent, spacing and the ring of each tile counted from the outside.
  float min_x = 0, max_x = 0, min_z = 0, max_z = 0, spacing = 1, tile_y = 0;
  if (!tiles.empty()) {
    min_x = max_x = tiles[0]->position().x;
    min_z = max_z = tiles[0]->position().z;
    spacing = 0;
    for (platform::Transform* t : tiles) {
      const platform::Vec3 p = t->position();
      min_x = std::min(min_x, p.x), max_x = std::max(max_x, p.x);
      min_z = std::min(min_z, p.z), max_z = std::max(max_z, p.z);
      const float dx = std::abs(p.x - tiles[0]->position().x);
      if (dx > 1e-3f && (spacing == 0 || dx < spacing)) spacing = dx;
    }
    if (spacing == 0) spacing = tiles[0]->local_scale().x;
    tile_y = tiles[0]->position().y;
  }
  const int per_x = static_cast<int>(std::lround((max_x - min_x) / spacing)) + 1;
  const int per_z = static_cast<int>(std::lround((max_z - min_z) / spacing)) + 1;
  const platform::Vec3 centre{(min_x + max_x) * 0.5f, tile_y, (min_z + max_z) * 0.5f};

  // The walkable floor: a box of the tiles' extent with its top level with theirs; each stage
  // shrinks it to the tiles that are left.
  auto& real = world.create_object(kRealMapName);
  real.transform().set_position(centre);
  real.transform().set_local_scale({per_x * spacing, 1, per_z * spacing});
  real.add<platform::NavSurface>();

  auto& map = world.create_object("Map");
  auto& maps = map.add<BattleMaps>();
  for (platform::Transform* t : tiles) maps.Maps.emplace_back(t);
  maps.RealMap = &real.transform();
  maps.changeColor = warning_color();
  maps.BoxObject = BoxTemplate();
  world.templates().add(maps.BoxObject);

  // One stage per ring, outermost first; the innermost ring stays as the last small floor.
  const int rings = (std::min(per_x, per_z) + 1) / 2;
  for (int ring = 0; ring + 1 < rings; ++ring) {
    GetMakeSmoke stage;
    stage.ScalePos = {(per_x - 2 * (ring + 1)) * spacing, 1, (per_z - 2 * (ring + 1)) * spacing};
    for (platform::Transform* t : tiles) {
      const int ix = static_cast<int>(std::lround((t->position().x - min_x) / spacing));
      const int iz = static_cast<int>(std::lround((t->position().z - min_z) / spacing));
      if (std::min({ix, iz, per_x - 1 - ix, per_z - 1 - iz}) != ring) continue;
      if (auto* r = t->object().get<platform::render::MeshRenderer>()) stage.Cubes.emplace_back(r);
    }
    maps.SmokeDelete.push_back(std::move(stage));
  }

  // Paint rain: drops in the palette's colours, high enough to land about when the battle opens,
  // and a pool held back.
  // Drops pass through bullets and one another; they splash on everything else.
  if (auto* physics = world.system<platform::PhysicsSystem>()) {
    const int drops = world.layers().id("Rain");
    physics->set_layers_collide(drops, world.layers().id("Bullet"), false);
    physics->set_layers_collide(drops, drops, false);
  }
  auto rain = DropTemplate(&real.transform());
  world.templates().add(rain);
  auto& group = world.create_object("Rain");
  for (int i = 0; i < kRainDrops; ++i) {
    platform::GameObject* drop = world.spawn(rain, centre + platform::Vec3{-6.0f + 2.4f * i, 16.0f + i, 3.0f - 1.5f * i},
                                             platform::Quat::identity(), &group);
    if (drop) drop->get<RainScript>()->rainColor = bot_palette()[static_cast<std::size_t>(i) % bot_palette().size()];
  }
  auto& pool_object = world.create_object("RainObjectPool");
  auto& pool = pool_object.add<RainObjectPool>();
  pool.poolingObjectPrefab = rain;
  pool.RainCount = kPooledDrops;
  pool.colors = bot_palette();
  return maps;
}

platform::GameObject& build_bot(platform::World& world, int number, platform::Vec3 position, platform::Color color,
                                const platform::TemplateRef& bullet) {
  auto& bot = world.create_object("Bot" + std::to_string(number));
  bot.set_tag("Player");
  bot.transform().set_position(position);
  bot.transform().look_at({0, position.y, 0});
  auto& cannon = world.create_object("Cannon", &bot);
  cannon.transform().set_local_position({0, 1.1f, 0.45f});
  cannon.transform().set_local_scale({0.3f, 0.3f, 0.6f});
  auto& cannon_look = cannon.add<platform::render::MeshRenderer>(platform::render::MeshKind::Box, color);
  auto& body = world.create_object("Body", &bot);
  body.transform().set_local_position({0, 0.9f, 0});
  body.transform().set_local_scale({0.9f, 0.9f, 0.9f});
  auto& renderer = body.add<platform::render::MeshRenderer>(platform::render::MeshKind::Capsule, color);
  renderer.casts_shadow = true;
  body.add<platform::render::PaintSurface>();
  auto& palette_number = body.add<ColorChanager>();
  palette_number.colorparent = Palette(world).get<ColorsParent>();
  palette_number.value = number;
  auto& collider = bot.add<platform::CapsuleCollider>();
  collider.center = {0, 0.9f, 0};
  collider.radius = 0.45f;
  collider.height = 1.8f;

  // Walking, animation, fire interval, hit reaction and the off-screen arrow.
  auto& agent = bot.add<platform::NavAgent>();
  agent.speed = kBotSpeed;
  agent.radius = 0.45f;
  agent.height = 1.8f;
  // The walkable surface lies one cell height above the tile tops it is built from; the origin,
  // and the feet drawn from it, go back down onto the tiles.
  const auto* navigation = world.system<platform::NavigationSystem>();
  agent.base_offset = -(navigation ? navigation->settings() : platform::NavBuildSettings{}).cell_height;
  AddGameAnimator(bot);
  bot.add<BulletStater>().speed = kBotFireInterval;
  bot.add<platform::render::RagdollReaction>();
  bot.add<OffScreenIndicator>();

  auto& ai = bot.add<AIMovement>();
  ai.MyNum = number;
  // Effects for hits and the end: a two-part splash in the bullet's colour, a burst in the bot's own.
  const platform::Color own = number >= 1 && number <= static_cast<int>(bot_palette().size())
                                  ? bot_palette()[static_cast<std::size_t>(number - 1)]
                                  : color;
  ai.hitParticle = Burst("HitParticle", platform::Color::white(), 16, 4, true);
  ai.DeathParticle = Burst("DeathParticle" + std::to_string(number), own, 60, 7, false);
  ai.CannonRenderer = &cannon_look;
  ai.MultiShotCount = kBotMultiShot;
  ai.BulletObj = bullet;
  ai.layerMask = world.layers().mask({"Floor", "Default"});
  // The middle muzzle first, then pairs fanning out, so that larger volleys widen the fan.
  const int muzzles = kBotMultiShot + PlayerMovement::kPickupMuzzles;
  for (int i = 0; i < muzzles; ++i) {
    const int step = (i + 1) / 2;
    const float yaw = static_cast<float>(i % 2 == 1 ? step : -step) * kMuzzleFan;
    auto& m = world.create_object("Muzzle" + std::to_string(i), &bot);
    m.transform().set_local_position({0, kMuzzleHeight, 0.8f});
    m.transform().set_local_euler_angles({kMuzzlePitch, yaw, 0});
    ai.BulletTransform.emplace_back(&m.transform());
  }

  // The level badge: a small panel floating above the bot; the bot writes its level into it.
  auto& badge = world.create_object("LevelCanvas", &bot);
  badge.transform().set_local_position({0, 2.35f, 0});
  badge.transform().set_local_scale({0.01f, 0.01f, 0.01f});
  badge.add<platform::ui::Canvas>().world_space = true;
  badge.add<platform::ui::RectTransform>().size_delta = {120, 56};
  auto& level = world.create_object("Level", &badge);
  level.add<platform::ui::RectTransform>().stretch();
  auto& level_text = level.add<platform::ui::Text>();
  level_text.font_size = 44;
  level_text.bold = true;
  level_text.wrap = false;
  level_text.color = platform::Color::rgb8(40, 40, 60);
  ai.levelText = &level_text;
  return bot;
}

}  // namespace scenes
