#include "autopilot/autopilot.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <numbers>

#include "arena/battle_maps.h"
#include "arena/item_box.h"
#include "battle/in_game_manager.h"
#include "combatants/bullet.h"
#include "combatants/joy_stick.h"
#include "combatants/player_movement.h"
#include "platform/core/input.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/mesh_renderer.h"
#include "platform/ui/ui_system.h"

using platform::Vec3;

namespace autopilot {

namespace {

constexpr int kWays = 16;             // directions it weighs, besides standing still
constexpr float kBulletSpeed = 18.0f; // what a bullet is seen to cover in a second, before it has been seen twice
constexpr float kHitReach = 0.95f;    // a bullet passing nearer than this to the body's axis hits it
constexpr float kOffFloor = 1000.0f;  // the cost of a path that leaves the floor

Vec3 Flat(Vec3 v) { return {v.x, 0, v.z}; }
float FlatDistance(Vec3 a, Vec3 b) { return std::hypot(a.x - b.x, a.z - b.z); }

// What the player sees of the battle at one look.
struct View {
  Vec3 me, facing;
  float speed = 0;
  int health = 5;
  float half_tile = 1;
  std::vector<Vec3> standing, blinking;  // tile centres
  Vec3 centre;                           // of the standing floor
  float radius = 0;                      // how far the standing floor reaches from its centre
  struct Bot {
    Vec3 position, facing;
  };
  std::vector<Bot> bots;
  struct Shot {
    Vec3 position, way;
  };
  std::vector<Shot> shots;
  std::vector<Vec3> boxes;

  static bool OnAny(const std::vector<Vec3>& tiles, Vec3 q, float half) {
    for (const Vec3& t : tiles)
      if (std::abs(q.x - t.x) <= half && std::abs(q.z - t.z) <= half) return true;
    return false;
  }
  bool Standing(Vec3 q, float margin = 0) const { return OnAny(standing, q, half_tile - margin); }
  bool Blinking(Vec3 q) const { return OnAny(blinking, q, half_tile); }
};

}  // namespace

Autopilot::Autopilot(Skill skill, std::uint64_t seed) : skill_(std::move(skill)), rng_(seed ^ 0x5eed0f7a11f00dull) {}

bool Autopilot::FindStick(platform::World& world) {
  platform::GameObject* area = world.find_path("Canvas/JoyStickArea");
  if (!area || !area->shown_in_hierarchy()) return false;
  auto* ui = world.system<platform::ui::UiSystem>();
  const auto placed = ui ? ui->placement(*area) : std::nullopt;
  if (!placed) return false;
  stick_centre_ = placed->screen.center();
  stick_reach_ = std::max(8.0f, 0.12f * std::min(placed->screen.size().x, placed->screen.size().y));
  return true;
}

Vec3 Autopilot::Wobble(Vec3 way) {
  // A thumb misses by a little, now one way, now the other: a normal spread of `aim_error`.
  std::uniform_real_distribution<double> u(0.0, 1.0);
  const double a = std::max(u(rng_), 1e-12), b = u(rng_);
  const double normal = std::sqrt(-2.0 * std::log(a)) * std::cos(2.0 * std::numbers::pi * b);
  const float turn = static_cast<float>(normal * skill_.aim_error * std::numbers::pi / 180.0);
  const float c = std::cos(turn), s = std::sin(turn);
  return {way.x * c - way.z * s, 0, way.x * s + way.z * c};
}

void Autopilot::Steer(platform::World& world) {
  if (!have_stick_) {
    have_stick_ = FindStick(world);
    if (!have_stick_) return;
  }
  // The stick goes when the battle ends for the player: nothing is left under the thumb to drag
  // or let go, so what was on its way to it is dropped.
  if (!JoyStick::instance.in(world)) {
    coming_.clear();
    pressed_ = false;
    return;
  }
  const double now = world.time().now();
  if (now >= next_look_) {
    next_look_ = now + skill_.think;
    Intent intent = Decide(world);
    intent.due = now + skill_.reaction;
    coming_.push_back(intent);
  }
  // The thumb does what was decided a reaction time ago, the latest such decision winning.
  std::optional<Intent> act;
  while (!coming_.empty() && coming_.front().due <= now + 1e-9) {
    act = coming_.front();
    coming_.pop_front();
  }
  if (act) Act(world, *act);
}

void Autopilot::Act(platform::World& world, const Intent& intent) {
  using Kind = platform::PointerEvent::Kind;
  platform::Input& input = world.input();
  if (!intent.hold) {
    if (pressed_) input.queue(platform::PointerEvent{Kind::Up, stick_centre_ + platform::Vec2{held_.x, held_.z} * stick_reach_});
    pressed_ = false;
    return;
  }
  const bool fresh = !pressed_;
  if (fresh) input.queue(platform::PointerEvent{Kind::Down, stick_centre_});
  pressed_ = true;
  // A drag only when the thumb's direction changes: the joystick keeps the last one.
  if (fresh || dot(intent.way, held_) < 0.9995f) {
    held_ = intent.way;
    input.queue(platform::PointerEvent{Kind::Drag, stick_centre_ + platform::Vec2{held_.x, held_.z} * stick_reach_});
  }
}

Autopilot::Intent Autopilot::Decide(platform::World& world) {
  Intent let_go;
  InGameManager* battle = InGameManager::instance.in(world);
  PlayerMovement* player = PlayerMovement::instance.in(world);
  if (!battle || !player || !battle->GameStart || !battle->OnlyOne || !player->enabled()) return let_go;

  // --- what is on screen -------------------------------------------------------------------
  View v;
  {
    v.me = player->transform().position();
    if (v.me.y < -0.3f) return let_go;  // falling: the stick is gone
    v.facing = Flat(player->transform().forward()).normalized();
    v.speed = player->moveSpeed;
    v.health = player->HealthCount;  // the pips over the player's head
    if (auto* map = world.find_component<BattleMaps>()) {
      for (const auto& t : map->Maps)
        if (t) v.standing.push_back(t->position());
      if (map->Count > 0 && static_cast<std::size_t>(map->Count) <= map->SmokeDelete.size())
        for (const auto& r : map->SmokeDelete[static_cast<std::size_t>(map->Count - 1)].Cubes)
          if (r) v.blinking.push_back(r->transform().position());
      // Tiles are squares side by side: half the distance between two neighbours is half a tile.
      float nearest = std::numeric_limits<float>::max();
      for (std::size_t i = 1; i < v.standing.size() && i < 32; ++i)
        nearest = std::min(nearest, std::max(FlatDistance(v.standing[0], v.standing[i]), 0.1f));
      if (nearest < 100) v.half_tile = nearest * 0.5f;
    }
    Vec3 sum{};
    for (const Vec3& t : v.standing) sum = sum + t;
    v.centre = v.standing.empty() ? v.me : sum * (1.0f / static_cast<float>(v.standing.size()));
    for (const Vec3& t : v.standing) v.radius = std::max(v.radius, FlatDistance(t, v.centre));
    for (std::size_t i = 1; i < battle->Targets.size(); ++i)
      if (const auto& t = battle->Targets[i]) v.bots.push_back({t->position(), Flat(t->forward()).normalized()});

    const int bullet_layer = world.layers().find("Bullet");
    std::unordered_map<const platform::GameObject*, Seen> seen;
    for (const auto& owned : world.objects()) {
      platform::GameObject& o = *owned;
      if (o.destroying() || !o.shown_in_hierarchy()) continue;
      if (o.get<Bullet>()) {
        if (o.layer() != bullet_layer || o.name() == "PlayerBullet") continue;
        const Vec3 at = o.transform().position();
        if (FlatDistance(at, v.me) > skill_.awareness) continue;
        // Its way is what it was seen to cover since the last look, or where it points.
        Vec3 way = Flat(o.transform().forward()).normalized();
        if (auto it = bullets_seen_.find(&o); it != bullets_seen_.end() && it->second.object.get() == &o) {
          const Vec3 moved = Flat(at - it->second.position);
          if (moved.length() > 0.05f) way = moved.normalized();
        }
        v.shots.push_back({at, way});
        seen[&o] = Seen{platform::Handle<platform::GameObject>(&o), at};
      } else if (o.get<ItemBox>()) {
        const Vec3 at = o.transform().position();
        if (v.Standing(at)) v.boxes.push_back(at);  // a falling box shows its beacon
      }
    }
    bullets_seen_ = std::move(seen);
  }

  // --- where to go -------------------------------------------------------------------------
  // The bot to fight: a near one, better one that is not facing the player (bots fire where they
  // face, as the player does).
  const View::Bot* foe = nullptr;
  float foe_score = 0;
  for (const auto& b : v.bots) {
    const Vec3 to = Flat(v.me - b.position);
    const float d = to.length();
    const float score = d + (d > 0.01f && dot(to * (1.0f / d), b.facing) > 0.7f ? 4.0f : 0.0f);
    if (!foe || score < foe_score) {
      foe = &b;
      foe_score = score;
    }
  }
  const Vec3* box = nullptr;
  for (const Vec3& b : v.boxes)
    if (FlatDistance(b, v.me) < 12.0f && (!box || FlatDistance(b, v.me) < FlatDistance(*box, v.me))) box = &b;

  auto cost_of = [&](bool hold, Vec3 way) {
    float cost = 0;
    const int samples = std::max(2, static_cast<int>(skill_.lookahead / 0.1f + 0.5f));
    Vec3 end = v.me;
    float shot_cost = 0;
    for (int k = 1; k <= samples; ++k) {
      const float t = skill_.lookahead * static_cast<float>(k) / static_cast<float>(samples);
      const Vec3 q = hold ? v.me + way * (v.speed * t) : v.me;
      const float early = 1.0f - 0.5f * t / skill_.lookahead;  // what comes sooner weighs more
      if (!v.Standing(q, 0.45f)) {
        // A blinking tile holds for a few seconds more, then goes with whoever stands on it.
        if (!v.Blinking(q) && !v.Standing(q)) return kOffFloor * early;
        cost += 80.0f * early / static_cast<float>(samples);
      }
      for (const auto& s : v.shots) {
        const Vec3 b = s.position + s.way * (kBulletSpeed * t);
        if (FlatDistance(q, b) < kHitReach) shot_cost += 40.0f * early;
      }
      end = q;
    }
    cost += shot_cost;
    // Away from the floor's edge: the outer ring goes next, and a push there is a fall.
    const float probe = v.half_tile * 1.2f;
    for (Vec3 d : {Vec3{1, 0, 0}, Vec3{-1, 0, 0}, Vec3{0, 0, 1}, Vec3{0, 0, -1}})
      if (!v.Standing(end + d * probe)) cost += 6.0f;
    if (v.radius > 0) {
      const float out = FlatDistance(end, v.centre) / (v.radius + v.half_tile);
      cost += 3.0f * out * out;
    }
    // Out of the bots' lines of fire (they fire where they face, about eight units far) and out
    // of their reach, where a shove can push the player off the floor.
    for (const auto& b : v.bots) {
      for (const Vec3& q : {hold ? v.me + way * (v.speed * skill_.lookahead * 0.5f) : v.me, end}) {
        const Vec3 to = Flat(q - b.position);
        const float d = to.length();
        if (d < 0.01f) continue;
        if (d < 9.5f && dot(to * (1.0f / d), b.facing) > 0.92f) cost += 10.0f * (1.2f - d / 9.5f);
        if (d < 2.5f) cost += 2.0f;
      }
    }
    // Low on health it keeps its distance and looks for a pickup; otherwise it fights.
    const bool wary = v.health <= skill_.wary_health;
    if (wary)
      for (const auto& b : v.bots) {
        const float d = FlatDistance(end, b.position);
        if (d < 9.0f) cost += 4.0f * (1.0f - d / 9.0f);
      }
    // Facing the foe at a range where the volleys land on it.
    if (foe && !wary) {
      const Vec3 to = Flat(foe->position - v.me);
      const float d = to.length();
      const Vec3 toward = d > 0.01f ? to * (1.0f / d) : v.facing;
      if (!hold) {
        if (d <= skill_.hold_range + 1.5f && dot(v.facing, toward) > 0.97f) cost -= 5.0f;
        else cost += 1.5f;
      } else if (d > skill_.hold_range) {
        cost -= 3.0f * dot(way, toward);
      } else if (d < 3.0f) {
        cost += 3.0f * dot(way, toward);
      } else {
        cost -= 1.5f * dot(way, toward);
      }
    }
    // A pickup is worth a detour while no bullet is coming.
    if (box && hold && shot_cost == 0) {
      const Vec3 to = Flat(*box - v.me).normalized();
      cost -= 8.0f * skill_.greed * (wary ? 2.0f : 1.0f) * dot(way, to);
    }
    return cost;
  };

  Intent best = let_go;
  float best_cost = cost_of(false, {});
  for (int i = 0; i < kWays; ++i) {
    const float a = 2.0f * std::numbers::pi_v<float> * static_cast<float>(i) / kWays;
    const Vec3 way{std::cos(a), 0, std::sin(a)};
    const float c = cost_of(true, way);
    if (c < best_cost) {
      best_cost = c;
      best.hold = true;
      best.way = way;
    }
  }
  if (best.hold) best.way = Wobble(best.way);
  return best;
}

}  // namespace autopilot
