#include "combatants/ai_movement.h"

#include <algorithm>

#include "battle/game_manager.h"
#include "battle/in_game_manager.h"
#include "combatants/bullet_stater.h"
#include "combatants/camera_look_at.h"
#include "combatants/off_screen_indicator.h"
#include "combatants/volley.h"
#include "platform/navigation/nav_agent.h"
#include "platform/render/animator.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/ragdoll.h"
#include "platform/ui/text.h"

#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/random.h"
#include "platform/core/world.h"

namespace {
// Replaces the y of the picked tile or combatant, so a destination does not depend on how high
// that object sits.
constexpr float kDestinationHeight = 0.3f;
}

int AIMovement::DrawLevel(platform::Random& random, int playerLevel) {
  // The upper bound of an integer range is exclusive, so this is a toss between 0 and 1.
  const int above = random.range(0, 2);
  // Worked out wide, so that no player level (however it was set) overflows; a bot is at most
  // one level above the highest.
  const long long level = above == 1 ? static_cast<long long>(playerLevel) + 1 : static_cast<long long>(playerLevel) - 1;
  // Player level 0 gives 1 or -1 here, and the clamp lifts -1 to 0. Clamping before the cast keeps
  // the value within an int.
  return static_cast<int>(std::clamp<long long>(level, 0, GameManager::kMaxLevel + 1));
}

int AIMovement::DrawHeading(platform::Random& random) { return random.range(0, 180); }

platform::Vec3 AIMovement::PickDestination(platform::Random& random,
                                           const std::vector<platform::Handle<platform::Transform>>& tiles,
                                           const std::vector<platform::Handle<platform::Transform>>& targets,
                                           platform::Vec3 own) {
  // The answer whenever a list is empty or a drawn handle no longer resolves: the caller's own x
  // and z at the common height.
  const platform::Vec3 stay{own.x, kDestinationHeight, own.z};
  // Four registered combatants still send a bot to a tile; from three on it heads for the others'
  // positions. The tile rule takes one draw, the other rule two, and an empty list none.
  if (targets.size() > 3) {
    // The arena keeps tiles in every bot's list; should it run dry the bot stays where it is.
    if (tiles.empty()) return stay;
    const platform::Transform* tile = tiles[random.range(0, static_cast<int>(tiles.size()))].get();
    if (!tile) return stay;
    const platform::Vec3 p = tile->position();
    return {p.x, kDestinationHeight, p.z};
  }
  // The last entry is never drawn; x and z may come from different combatants.
  if (targets.empty()) return stay;
  const int n = static_cast<int>(targets.size());
  // With three targets each draw gives 0 or 1; a = 0 and b = 1 combine the x of entry 0 with the z
  // of entry 1.
  const int a = random.range(0, n - 1);
  const int b = random.range(0, n - 1);
  const platform::Transform* ta = targets[a].get();
  const platform::Transform* tb = targets[b].get();
  if (!ta || !tb) return stay;
  return {ta->position().x, kDestinationHeight, tb->position().z};
}

// --- set-up and the frame step ----------------------------------------------------------------

void AIMovement::on_first_frame() {
  transform().set_position(RandomPos());
  transform().set_rotation(platform::Quat::euler(0, static_cast<float>(DrawHeading(world().random())), 0));

  const int playerLevel = GameManager::instance.in(world()) ? GameManager::instance.in(world())->Level : 0;
  Level = DrawLevel(world().random(), playerLevel);
  if (auto* label = levelText.get()) label->text = std::to_string(Level + 1);

  nav = platform::Handle<platform::NavAgent>(object().get<platform::NavAgent>());
  animator = platform::Handle<platform::render::Animator>(object().get<platform::render::Animator>());
  bulletStater = platform::Handle<BulletStater>(object().get<BulletStater>());
  invoke("WayPointColorChange", 0.1f, [this] { WayPointColorChange(); });
  m_Ragdoll = platform::Handle<platform::render::RagdollReaction>(object().get<platform::render::RagdollReaction>());

  if (auto* cannon = CannonRenderer.get()) cannon->material().set_color("_Color", CombatantColor(object()));
}

void AIMovement::on_frame() {
  InGameManager* battle = InGameManager::instance.in(world());
  if (!battle || !battle->GameStart) return;  // standing still until "Go!"
  if (AttackDelay) {
    AttackDelay = false;
    start_routine(AttackCoroutine(MultiShotCount));
  }
  if (startGame) {
    startGame = false;
    start_routine(AIRandomMovementCoroutine());
  }
  platform::NavAgent* agent = nav.get();
  if (OnlyOne && agent && agent->remaining_distance() <= 1.0f) agent->set_destination(RandomPos());
}

platform::Vec3 AIMovement::RandomPos() {
  static const std::vector<platform::Handle<platform::Transform>> kNone;
  const InGameManager* battle = InGameManager::instance.in(world());
  return PickDestination(world().random(), Map, battle ? battle->Targets : kNone, transform().position());
}

void AIMovement::WayPointColorChange() {
  if (auto* indicator = object().get<OffScreenIndicator>()) indicator->OffScreenSpriteColor = CombatantColor(object());
}

// --- wandering ----------------------------------------------------------------------------------

platform::Routine AIMovement::AIRandomMovementCoroutine() {
  // One run, stop and re-target cycle per pass; the loop stands for the fresh routine each cycle
  // starts, so there is always exactly one.
  for (;;) {
    SetRunning(true);
    co_await platform::wait_seconds{world().random().range(2.0f, 5.0f)};
    SetRunning(false);
    co_await platform::wait_seconds{world().random().range(0.5f, 1.0f)};
    if (auto* agent = nav.get()) {
      agent->set_stopped(false);
      agent->set_destination(RandomPos());
    }
    SetAnimation(true);
  }
}

void AIMovement::SetRunning(bool running) {
  if (auto* agent = nav.get()) agent->set_stopped(!running);
  SetAnimation(running);
}

// Writes both flags as opposites, so a call never leaves the controller with running and idle set
// together.
void AIMovement::SetAnimation(bool running) {
  if (auto* anim = animator.get()) {
    anim->set_bool("_Run", running);
    anim->set_bool("_Idle", !running);
  }
}

// --- the volley ---------------------------------------------------------------------------------

platform::Routine AIMovement::AttackCoroutine(int value) {
  FireVolley(world(), combatant.Shot(object(), std::to_string(MyNum), false), value);
  // Read once, after the volley; a bot without a holder fires at the quickest rate allowed.
  co_await platform::wait_seconds{combatant.FireInterval()};
  AttackDelay = true;
}

void AIMovement::describe(platform::FieldVisitor& v) {
  TILEFALL_FIELD(v, nav);
  TILEFALL_FIELD(v, bulletStater);
  TILEFALL_FIELD(v, BulletTransform);
  TILEFALL_FIELD(v, HealthCount);
  TILEFALL_FIELD(v, animator);
  TILEFALL_FIELD(v, ThisName);
  TILEFALL_FIELD(v, m_Ragdoll);
  TILEFALL_FIELD(v, Map);
  TILEFALL_FIELD(v, startGame);
  // The same bounds as the clamp in DrawLevel; change them together.
  TILEFALL_FIELD_IN(v, Level, 0, GameManager::kMaxLevel + 1);
  TILEFALL_FIELD(v, levelText);
  TILEFALL_FIELD(v, CannonRenderer);
  TILEFALL_FIELD(v, DeathParticle);
  TILEFALL_FIELD(v, hitParticle);
  TILEFALL_FIELD(v, MyNum);
  TILEFALL_FIELD(v, Spine);
  TILEFALL_FIELD(v, OnlyOne);
  TILEFALL_FIELD(v, cameraLookAt);
  TILEFALL_FIELD(v, MultiShotCount);
  TILEFALL_FIELD(v, AttackDelay);
  TILEFALL_FIELD(v, layerMask);
  TILEFALL_FIELD(v, BulletObj);
  // The returned point is dropped when called by name, so what remains of the call is the random
  // draws it used.
  v.method("RandomPos", [this](const platform::MethodCall&) { RandomPos(); });
  v.method("WayPointColorChange", [this](const platform::MethodCall&) { WayPointColorChange(); });
  v.method("AIRandomMovementCoroutine", [this](const platform::MethodCall&) { start_routine(AIRandomMovementCoroutine()); });
  v.method("AttackCoroutine", [this](const platform::MethodCall& c) { start_routine(AttackCoroutine(c.integer(0))); });
}
