#include "combatants/joy_stick.h"

#include "battle/in_game_manager.h"
#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/animator.h"

namespace {

// Pointer events carry x, y after the binding's own arguments; a call without them (the driver
// calling the method by hand) reads where the primary pointer is.
platform::Vec2 PointerFrom(const platform::MethodCall& call, platform::World& world) {
  if (call.size() >= 2) return {static_cast<float>(call.number(call.size() - 2)), static_cast<float>(call.number(call.size() - 1))};
  return world.input().pointer_position();
}

}  // namespace

void JoyStick::describe(platform::FieldVisitor& v) {
  TILEFALL_FIELD(v, stickFirstPosition);
  TILEFALL_FIELD(v, joyVec);
  TILEFALL_FIELD(v, isPlayerMoving);
  TILEFALL_FIELD(v, animator);
  TILEFALL_FIELD(v, Player);
  v.method("PointDown", [this](const platform::MethodCall& c) { PointDown(PointerFrom(c, world())); });
  v.method("Drag", [this](const platform::MethodCall& c) { Drag(PointerFrom(c, world())); });
  v.method("Drop", [this](const platform::MethodCall&) { Drop(); });
}

void JoyStick::on_created() { instance.claim(this); }

void JoyStick::on_first_frame() {
  if (auto* player = Player.get()) animator = player->get<platform::render::Animator>();
}

void JoyStick::on_frame() { FollowSteering(); }

bool JoyStick::BattleOpen() const { return InGameManager::instance.in(world()) && InGameManager::instance.in(world())->GameStart; }

void JoyStick::SetRunning(bool running) {
  if (auto* anim = animator.get()) {
    anim->set_bool("_Run", running);
    anim->set_bool("_Idle", !running);
  }
}

platform::Vec3 JoyStick::DragDirection(platform::Vec3 from, platform::Vec2 to) {
  const platform::Vec3 d{to.x - from.x, to.y - from.y, 0 - from.z};
  return d.normalized();
}

void JoyStick::FollowSteering() {
  // A press on the joystick area owns the direction until it is released.
  if (!BattleOpen() || m_pointerHeld) return;
  const platform::Vec2 s = world().input().steering();
  const platform::Vec3 dir = platform::Vec3{s.x, s.y, 0}.normalized();
  if (dir != platform::Vec3::zero()) {
    m_steering = true;
    joyVec = dir;
    isPlayerMoving = true;
    SetRunning(true);
  } else if (m_steering) {
    Drop();
  }
}

void JoyStick::PointDown(platform::Vec2 p) {
  if (!BattleOpen()) return;
  m_pointerHeld = true;
  // A press takes over from the keys: until it drags, it holds still as a fresh press does.
  if (m_steering) joyVec = platform::Vec3::zero();
  m_steering = false;
  stickFirstPosition = {p.x, p.y, 0};
  isPlayerMoving = true;
  SetRunning(true);
}

void JoyStick::Drag(platform::Vec2 p) {
  if (!BattleOpen()) return;
  m_pointerHeld = true;
  m_steering = false;
  joyVec = DragDirection(stickFirstPosition, p);
  isPlayerMoving = true;
  SetRunning(true);
}

void JoyStick::Drop() {
  m_pointerHeld = false;
  if (!BattleOpen()) return;
  m_steering = false;
  joyVec = platform::Vec3::zero();
  isPlayerMoving = false;
  SetRunning(false);
}
