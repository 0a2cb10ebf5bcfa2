// What "SampleScene" shows of bullets and pickups: the tail of a bullet in flight, the splash
// where it lands, and pickup boxes that read at a glance: crates in a white frame, with a beacon
// while they fall. All of it only shows: the seeded battle plays out the same without it.
#include <gtest/gtest.h>

#include <cmath>
#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "app/game_services.h"
#include "arena/item_box.h"
#include "battle/in_game_manager.h"
#include "combatants/ai_movement.h"
#include "combatants/bullet.h"
#include "combatants/paint_on_landing.h"
#include "combatants/player_movement.h"
#include "combatants/volley.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/beacon.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/particle_effect.h"
#include "platform/render/pulse.h"
#include "platform/render/render_system.h"
#include "platform/render/tint.h"
#include "platform/render/trail.h"
#include "scenes/sample_scene_values.h"

using namespace platform;

namespace {

constexpr float kDt = 0.02f;

bool SameColour(Color a, Color b) {
  return std::abs(a.r - b.r) < 1e-4f && std::abs(a.g - b.g) < 1e-4f && std::abs(a.b - b.b) < 1e-4f;
}

// The battle scene with the game's services, headless and seeded.
struct Battle {
  World world;
  explicit Battle(std::uint64_t seed) {
    set_log_quiet(true);
    world.random().reseed(seed);
    tilefall::install_game(world, {.window = false, .font_text = false});
    world.load_scene("SampleScene");
  }
  ~Battle() { set_log_quiet(false); }
  void Run(float seconds) {
    for (int i = 0; i < static_cast<int>(seconds * 50 + 0.5f); ++i) world.frame(kDt);
  }
  std::vector<GameObject*> WithComponent(std::string_view type) const {
    std::vector<GameObject*> out;
    for (auto& o : world.objects())
      if (!o->destroying() && o->get_by_type_name(type)) out.push_back(o.get());
    return out;
  }
  // The combatant that fired a bullet: the volley names bullets "PlayerBullet" or by bot number.
  GameObject* Shooter(const GameObject& bullet) const {
    return world.find(bullet.name() == "PlayerBullet" ? std::string("Player") : "Bot" + bullet.name());
  }
  // Nobody fires from now on; returns the bullet template they fired.
  TemplateRef Silence() {
    TemplateRef bullet = world.find("Player")->get<PlayerMovement>()->BulletObj;
    for (auto& o : world.objects()) {
      if (auto* bot = o->get<AIMovement>()) bot->BulletObj = nullptr;
      if (auto* player = o->get<PlayerMovement>()) player->BulletObj = nullptr;
    }
    return bullet;
  }
  // Spawns a bullet at `from` as a volley does, in `color`, flying to `target`.
  Handle<GameObject> Fire(const TemplateRef& bullet, Vec3 from, Vec3 target, Color color) {
    GameObject* copy = world.spawn(bullet, {from.x, kBulletHeight, from.z}, Quat::identity());
    copy->get<Bullet>()->ColorChange(color);
    copy->get<Bullet>()->target = target;
    return Handle<GameObject>(copy);
  }
};

GameObject* Child(const GameObject& parent, std::string_view name) {
  for (GameObject* c : parent.children())
    if (c->name() == name) return c;
  return nullptr;
}

}  // namespace

TEST(SampleSceneEffects, BulletsInFlightCarryATrailInTheirShootersColour) {
  Battle b(3);
  auto& renderer = *b.world.system<render::RenderSystem>();
  std::set<std::string> shooters;
  int checked = 0;
  for (int frame = 0; frame < 8 * 50 && checked < 40; ++frame) {
    b.world.frame(kDt);
    const render::RenderFrame& drawn = renderer.build_frame(b.world, 9.0f / 16);
    for (GameObject* bullet : b.WithComponent(Bullet::kTypeName)) {
      auto* trail = bullet->get<render::Trail>();
      ASSERT_TRUE(trail) << "every bullet carries a trail";
      if (!bullet->shown_in_hierarchy() || !trail->copy_position(trail->copies)) continue;  // not far enough yet
      GameObject* shooter = b.Shooter(*bullet);
      ASSERT_TRUE(shooter) << bullet->name();
      const Color own = CombatantColor(*shooter);
      const Vec3 head = bullet->transform().position();
      const Vec3 ahead = bullet->get<Bullet>()->target - head;
      for (int i = 1; i <= trail->copies; ++i) {
        const Vec3 at = *trail->copy_position(i);
        EXPECT_LT(dot(at - head, Vec3{ahead.x, 0, ahead.z}), 0.0f) << "copy " << i << " trails behind the bullet";
        int found = 0;
        for (const render::DrawItem& item : drawn.items)
          if (std::abs(item.model.m[12] - at.x) < 1e-4f && std::abs(item.model.m[13] - at.y) < 1e-4f &&
              std::abs(item.model.m[14] - at.z) < 1e-4f && item.mesh == render::MeshKind::Sphere) {
            ++found;
            EXPECT_TRUE(SameColour(item.color, own)) << bullet->name() << " copy " << i;
          }
        EXPECT_GE(found, 1) << bullet->name() << " copy " << i << " is drawn";
      }
      shooters.insert(bullet->name());
      ++checked;
    }
  }
  EXPECT_GE(checked, 40);
  EXPECT_GE(shooters.size(), 3u) << "bullets of several shooters";
}

TEST(SampleSceneEffects, ALandedBulletSplashesInItsColourWhereItLandsAndOneCutShortByAHitDoesNot) {
  Battle b(5);
  const TemplateRef bullet = b.Silence();
  b.Run(0.5f);  // during the countdown: nobody walks yet
  const Color paint = Color::rgb8(213, 94, 0);
  const Vec3 floor_point{2, 0, 2};
  const Handle<GameObject> lands = b.Fire(bullet, {-2, 0, 2}, floor_point, paint);
  // The second flies through a bot to a point well past it; its hit cuts it short on the way.
  GameObject* bot = b.world.find("Bot1");
  ASSERT_TRUE(bot);
  const Vec3 at = bot->transform().position();
  const Vec3 out = Vec3{at.x, 0, at.z}.normalized();
  const Handle<GameObject> hits = b.Fire(bullet, at - out * 1.5f, at + out * 5.0f, Color::rgb8(0, 158, 115));

  // A splash lasts less than this run: each is read when it first turns up.
  struct Splash {
    Vec3 at;
    Color color;
  };
  std::vector<Splash> splashes;
  std::set<const GameObject*> seen;
  bool hit_arrived = false;
  for (int frame = 0; frame < 40; ++frame) {
    b.world.frame(kDt);
    if (GameObject* h = hits.get()) {
      const Vec3 p = h->transform().position(), goal = h->get<Bullet>()->target;
      hit_arrived = hit_arrived || (std::abs(p.x - goal.x) < 1e-4f && std::abs(p.z - goal.z) < 1e-4f);
    }
    for (auto& o : b.world.objects()) {
      if (o->name() != "LandingParticle" || !seen.insert(o.get()).second) continue;
      const auto* effect = o->get<render::ParticleEffect>();
      ASSERT_TRUE(effect);
      splashes.push_back({o->transform().position(), effect->start_color});
    }
  }
  EXPECT_FALSE(lands) << "the first bullet has landed";
  EXPECT_FALSE(hits) << "the second is gone";
  EXPECT_FALSE(hit_arrived) << "without reaching its target";
  ASSERT_EQ(splashes.size(), 1u) << "one splash, where the first landed";
  EXPECT_LT(distance(splashes[0].at, floor_point), 1e-4f);
  EXPECT_TRUE(SameColour(splashes[0].color, paint));
}

TEST(SampleSceneEffects, AFallingPickupShowsItsBeaconAndStopsShowingItOnceItRests) {
  Battle b(11);
  const scenes::SampleSceneValues values;
  const float rest = 0.5f * values.pickupLook.boxSize;
  auto& renderer = *b.world.system<render::RenderSystem>();
  Handle<GameObject> box;
  int lit_frames = 0, resting_frames = 0;
  for (int frame = 0; frame < 10 * 50; ++frame) {
    b.world.frame(kDt);
    if (!box) {
      if (lit_frames > 0) break;  // the box we watched was picked up
      const auto boxes = b.WithComponent(ItemBox::kTypeName);
      if (boxes.empty()) continue;
      box = Handle<GameObject>(boxes.front());
    }
    const ItemBox& item = *box->get<ItemBox>();
    const GameObject& model = *item.ItemPacks[static_cast<std::size_t>(item.itemState)];
    if (!model.shown_self()) continue;  // spawned this frame: the box draws its kind in the next
    const GameObject* shaft = Child(*box, "Shaft");
    const GameObject* mark = Child(*box, "Mark");
    ASSERT_TRUE(shaft && mark);
    const float y = box->transform().position().y;
    // This box's beacon, drawn: light cylinders right under it (other boxes may be falling too).
    const Vec3 under = box->transform().position();
    int beacon_parts = 0;
    for (const render::DrawItem& d : renderer.build_frame(b.world, 9.0f / 16).items)
      if (d.mesh == render::MeshKind::Cylinder && SameColour(d.color, values.pickupLook.beaconColor) &&
          std::abs(d.model.m[12] - under.x) < 1e-3f && std::abs(d.model.m[14] - under.z) < 1e-3f)
        ++beacon_parts;
    if (y > rest + 0.2f) {
      ++lit_frames;
      EXPECT_TRUE(shaft->shown_in_hierarchy()) << "falling at " << y;
      EXPECT_TRUE(mark->shown_in_hierarchy()) << "falling at " << y;
      EXPECT_GE(beacon_parts, 2) << "the shaft and the mark are drawn";
      EXPECT_NEAR(mark->transform().position().x, box->transform().position().x, 1e-4f) << "the mark is under it";
      EXPECT_LT(mark->transform().position().y, 0.1f) << "on the tile top";
    } else if (std::abs(y - rest) < 0.02f && ++resting_frames > 5) {
      EXPECT_FALSE(shaft->shown_in_hierarchy()) << "resting at " << y;
      EXPECT_FALSE(mark->shown_in_hierarchy()) << "resting at " << y;
      EXPECT_EQ(beacon_parts, 0) << "nothing of the beacon is drawn";
      if (resting_frames > 25) break;
    }
  }
  EXPECT_GE(lit_frames, 20) << "about a second of fall from height 5";
  EXPECT_GT(resting_frames, 25) << "and then it rests on its tile";
}

TEST(SampleSceneEffects, PickupBoxesAreRimmedCratesInTheirKindsColourAndNeverSpheres) {
  Battle b(11);
  const scenes::SampleSceneValues values;
  const Color kinds[] = {values.pickupLook.speedUpColor, values.pickupLook.multiShotColor, values.pickupLook.hpUpColor};
  // Until a few boxes are down and each has drawn its kind.
  std::vector<GameObject*> boxes;
  for (int frame = 0; frame < 30 * 50 && boxes.size() < 3; ++frame) {
    b.world.frame(kDt);
    boxes.clear();
    for (GameObject* box : b.WithComponent(ItemBox::kTypeName)) {
      const ItemBox& item = *box->get<ItemBox>();
      if (item.ItemPacks[static_cast<std::size_t>(item.itemState)]->shown_self()) boxes.push_back(box);
    }
  }
  ASSERT_GE(boxes.size(), 3u);
  for (GameObject* box : boxes) {
    std::vector<render::MeshRenderer*> parts;
    box->get_all_in_children(parts, true);
    ASSERT_FALSE(parts.empty());
    for (const render::MeshRenderer* r : parts)
      EXPECT_NE(r->mesh, render::MeshKind::Sphere) << r->object().name() << " on " << box->name();
    // The white shell, unlit and glowing towards gold, rims the panels.
    const GameObject* shell = Child(*box, "Shell");
    ASSERT_TRUE(shell && shell->shown_in_hierarchy());
    const auto* rim = shell->get<render::MeshRenderer>();
    EXPECT_EQ(rim->mesh, render::MeshKind::Box);
    EXPECT_TRUE(rim->unlit);
    const float glow = shell->get<render::Pulse>()->strength();
    const Color rim_now = lerp(values.pickupLook.shellColor, values.pickupLook.glowColor, glow);
    EXPECT_TRUE(SameColour(rim->material().color(), rim_now));
    // The three panels are boxes in the colour of the kind drawn, smaller than the shell across and
    // standing out of two opposite faces of it; every kind's model, hidden or shown, would give
    // them its own colour.
    const ItemBox& item = *box->get<ItemBox>();
    ASSERT_EQ(item.ItemPacks.size(), 3u);
    const Vec3 shell_size = shell->transform().lossy_scale();
    std::vector<const render::MeshRenderer*> panels;
    for (const GameObject* part : box->children()) {
      if (part->name() != "Panel") continue;
      const auto* look = part->get<render::MeshRenderer>();
      panels.push_back(look);
      EXPECT_EQ(look->mesh, render::MeshKind::Box);
      EXPECT_TRUE(SameColour(look->material().color(), kinds[static_cast<int>(item.itemState)])) << box->name();
      const Vec3 s = part->transform().lossy_scale();
      EXPECT_EQ((s.x > shell_size.x) + (s.y > shell_size.y) + (s.z > shell_size.z), 1) << "out of two opposite faces";
      EXPECT_EQ((s.x < shell_size.x) + (s.y < shell_size.y) + (s.z < shell_size.z), 2) << "with a rim round it";
    }
    EXPECT_EQ(panels.size(), 3u);
    for (int k = 0; k < 3; ++k) {
      const GameObject& model = *item.ItemPacks[static_cast<std::size_t>(k)];
      EXPECT_EQ(model.shown_self(), k == static_cast<int>(item.itemState));
      const auto* tint = model.get<render::Tint>();
      ASSERT_TRUE(tint) << model.name();
      EXPECT_TRUE(SameColour(tint->color, kinds[k])) << model.name();
      ASSERT_EQ(tint->renderers.size(), panels.size());
      for (std::size_t p = 0; p < panels.size(); ++p) EXPECT_EQ(tint->renderers[p].get(), panels[p]);
    }
  }
}

TEST(SampleSceneEffects, LeaveTheSeededBattleExactlyAsItWouldBeWithoutThem) {
  // Two battles from one seed, the second with every trail, splash, glow, tint and beacon taken
  // away as soon as it appears: the combatants end up in the same places with the same health, and
  // the game's random draws are where they were.
  auto play = [](bool strip) {
    Battle b(2026);
    std::string state;
    for (int frame = 0; frame < 20 * 50; ++frame) {
      if (strip)
        for (auto& o : b.world.objects()) {
          if (auto* trail = o->get<render::Trail>()) b.world.destroy(trail);
          if (auto* landing = o->get<PaintOnLanding>()) landing->LandingParticle = nullptr;
          if (auto* glow = o->get<render::Pulse>()) b.world.destroy(glow);
          if (auto* beacon = o->get<render::Beacon>()) b.world.destroy(beacon);
          if (auto* tint = o->get<render::Tint>()) b.world.destroy(tint);
        }
      b.world.frame(kDt);
    }
    InGameManager* battle = InGameManager::instance.in(b.world);
    if (!battle) return std::string("no battle");
    for (const auto& t : battle->Targets) {
      if (!t) {
        state += "gone\n";
        continue;
      }
      char line[160];
      const Vec3 p = t->position();
      int health = -1;
      if (auto* bot = t->object().get<AIMovement>()) health = bot->HealthCount;
      if (auto* player = t->object().get<PlayerMovement>()) health = player->HealthCount;
      std::snprintf(line, sizeof line, "%s %.5f %.5f %.5f %d\n", t->object().name().c_str(), p.x, p.y, p.z, health);
      state += line;
    }
    return state + "next draw " + std::to_string(b.world.random().next());
  };
  const std::string with = play(false);
  EXPECT_EQ(with, play(true));
  EXPECT_NE(with.find("Bot7"), std::string::npos) << with;
}
