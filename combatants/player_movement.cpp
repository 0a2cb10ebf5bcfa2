#include "combatants/player_movement.h"

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "battle/game_manager.h"
#include "battle/in_game_manager.h"
#include "combatants/bullet_stater.h"
#include "combatants/camera_look_at.h"
#include "combatants/joy_stick.h"
#include "combatants/volley.h"
#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/physics/rigid_body.h"
#include "platform/render/animator.h"
#include "platform/render/camera.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/ragdoll.h"
#include "platform/ui/image_widget.h"
#include "platform/ui/text.h"
#include "results/ranking_check.h"
#include "services/haptic_events.h"

void PlayerMovement::describe(platform::FieldVisitor& v) {
  TILEFALL_FIELD(v, rb);
  TILEFALL_FIELD(v, moveSpeed);
  TILEFALL_FIELD(v, HealthCount);
  TILEFALL_FIELD(v, cameraLookAt);
  TILEFALL_FIELD(v, cam);
  TILEFALL_FIELD(v, BulletTransform);
  TILEFALL_FIELD(v, bulletStater);
  TILEFALL_FIELD(v, m_ragdoll);
  TILEFALL_FIELD(v, Tutorial);
  TILEFALL_FIELD(v, MultiShotCount);
  TILEFALL_FIELD(v, OnlyOneDeath);
  TILEFALL_FIELD(v, BulletCheck);
  TILEFALL_FIELD(v, playerLayerMask);
  TILEFALL_FIELD(v, layerMask);
  TILEFALL_FIELD(v, HitParticle);
  TILEFALL_FIELD(v, DeathParticle);
  TILEFALL_FIELD(v, DeathPanel);
  TILEFALL_FIELD(v, GameScenePanel);
  TILEFALL_FIELD(v, GraveStone);
  TILEFALL_FIELD(v, animator);
  TILEFALL_FIELD(v, HitPanel);
  TILEFALL_FIELD(v, hitcolor);
  TILEFALL_FIELD(v, CannonRenderer);
  TILEFALL_FIELD(v, LevelText);
  TILEFALL_FIELD(v, BulletObj);
  TILEFALL_FIELD(v, CameraPositions);
  TILEFALL_FIELD(v, CameraRotation);
  TILEFALL_FIELD(v, Spine);
  TILEFALL_FIELD(v, VictoryCameraRotation);
  TILEFALL_FIELD(v, VictoryCameraHeight);
  TILEFALL_FIELD(v, VictoryCameraDistance);
  v.method("GameVictoryEndCheck", [this](const platform::MethodCall&) { GameVictoryEndCheck(); });
}

std::vector<std::string> PlayerMovement::ContentProblems() const {
  std::vector<std::string> problems;
  if (CameraPositions.size() < kDefaultCameraPositions.size()) {
    // The missing part starts at the current size: with one entry given, the message lists 12 and
    // -9.
    std::vector<float> missing(kDefaultCameraPositions.begin() + static_cast<std::ptrdiff_t>(CameraPositions.size()),
                               kDefaultCameraPositions.end());
    problems.push_back(fmt::format(
        "object \"{}\": PlayerMovement.CameraPositions has {} entries; it needs 3 (x, y, z), the missing ones "
        "are taken as {}",
        object().path(), CameraPositions.size(), fmt::join(missing, ", ")));
  }
  // A negative count is taken as 0, so at least 6 muzzles are asked for; the default count of 1
  // needs 7.
  const std::size_t needed = static_cast<std::size_t>(std::max(0, MultiShotCount) + kPickupMuzzles);
  if (BulletTransform.size() < needed)
    problems.push_back(fmt::format(
        "object \"{}\": PlayerMovement.BulletTransform has {} muzzles; MultiShotCount {} needs {}, so larger "
        "volleys fire only from the muzzles there are",
        object().path(), BulletTransform.size(), MultiShotCount, needed));
  return problems;
}

void PlayerMovement::on_created() {
  // Content that falls short is named once, and the player still steers, fires and falls: the
  // volley fires from the muzzles there are, and missing camera offsets take their defaults.
  for (const std::string& problem : ContentProblems())
    platform::log_warning("scene \"{}\": {}", world().scene_name(), problem);
  // Must follow the check above, which would otherwise find nothing missing. Only the tail is
  // added: {0, 15} becomes {0, 15, -9}.
  for (std::size_t i = CameraPositions.size(); i < kDefaultCameraPositions.size(); ++i)
    CameraPositions.push_back(kDefaultCameraPositions[i]);
  instance.claim(this);
}

void PlayerMovement::on_first_frame() {
  rb = object().get<platform::RigidBody>();
  cam = platform::render::Camera::main(world());
  bulletStater = object().get<BulletStater>();
  m_ragdoll = object().get<platform::render::RagdollReaction>();
  if (auto* cannon = CannonRenderer.get()) cannon->material().set_color("_Color", CombatantColor(object()));
}

void PlayerMovement::on_frame() {
  CameraFollow();
  InGameManager* battle = InGameManager::instance.in(world());
  if (battle && battle->GameStart) {
    if (BulletCheck) {
      BulletCheck = false;
      start_routine(BulletInstantiateCoroutine(MultiShotCount));
    }
    // Keys or a stick steering count as the first press on a desktop.
    const platform::Input& input = world().input();
    if (input.pointer_pressed_this_frame() || input.steering().length() > 0)
      if (auto* hint = Tutorial.get()) world().destroy(hint);
  }
  Fall();
}

void PlayerMovement::CameraFollow() {
  platform::render::Camera* camera = cam.get();
  if (!camera || CameraPositions.size() < 3) return;
  platform::Transform& c = camera->transform();
  // The share of the remaining way covered this frame: about 0.08 at 60 frames a second. The clamp
  // stops a frame longer than 0.2 seconds from overshooting.
  const float t = platform::clamp01(5 * world().time().delta());
  const platform::Vec3 euler = c.euler_angles();
  // Only the pitch has a goal; yaw and roll are fed back from the camera's present rotation.
  c.set_rotation(platform::lerp(c.rotation(), platform::Quat::euler(CameraRotation, euler.y, euler.z), t));
  const platform::Vec3 offset{CameraPositions[0], CameraPositions[1], CameraPositions[2]};
  const platform::Vec3 from = c.position();
  c.set_position(from + (transform().position() + offset - from) * t);
}

void PlayerMovement::Fall() {
  const float height = transform().position().y;
  if (height > kFallHeight || !OnlyOneDeath) return;
  if (JoyStick* joy = CanvasJoyStick()) world().destroy(joy);
  if (auto* anim = animator.get()) {
    anim->set_bool("_Run", false);
    anim->set_bool("_Idle", false);
    anim->set_trigger("_Fall");
  }
  if (height <= kDefeatHeight) FallDefeat();
}

void PlayerMovement::FallDefeat() {
  OnlyOneDeath = false;
  HealthCount = 0;
  if (auto* battle = InGameManager::instance.in(world())) battle->PlayerDefeated(BattleEndCause::Fell);
  // Tools read how the battle ended from the event record too.
  world().events().record("battle", "Defeat (fell)", "", world().time().frame());
  if (auto* panel = DeathPanel.get()) panel->set_shown(true);
  if (auto* panel = GameScenePanel.get()) panel->set_shown(false);
  if (auto* profile = GameManager::instance.in(world())) profile->DieCheck = true;
  if (auto* panel = HitPanel.get()) panel->set_shown(false);
  PlayHaptic(world(), HapticEvent::PlayerFell);
  if (auto* board = RankingCheck::instance.in(world())) board->UpSort(false);
  if (auto* battle = InGameManager::instance.in(world()))
    for (auto& entry : battle->Targets)
      if (auto* t = entry.get()) world().destroy(&t->object());
  set_enabled(false);
}

void PlayerMovement::on_physics_step() {
  if (!JoyStick::instance.in(world())) return;
  JoyStick* joy = CanvasJoyStick();
  platform::RigidBody* body = rb.get();
  if (!joy || !body) return;
  const platform::Vec3 dir = joy->joyVec;
  if (dir.x != 0 || dir.y != 0) {
    body->set_velocity({dir.x * moveSpeed, body->velocity().y, dir.y * moveSpeed});
    body->set_rotation(platform::Quat::look_rotation({dir.x, 0, dir.y}, platform::Vec3::up()));
  } else {
    body->set_velocity(platform::Vec3::zero());
  }
}

platform::Routine PlayerMovement::BulletInstantiateCoroutine(int value) {
  FireVolley(world(), combatant.Shot(object(), "PlayerBullet", true), value);
  co_await platform::wait_seconds{combatant.FireInterval()};
  BulletCheck = true;
}

void PlayerMovement::GameVictoryEndCheck() {
  if (auto* body = rb.get()) world().destroy(body);
  stop_all_routines();
  CameraRotation = VictoryCameraRotation;
  if (CameraPositions.size() >= 3) {
    CameraPositions[1] = VictoryCameraHeight;
    CameraPositions[2] = VictoryCameraDistance;
  }
}

JoyStick* PlayerMovement::CanvasJoyStick() {
  const platform::GameObject* kept = canvas_.get();
  // The lookup by name finds only a shown object that is not going, so a kept one must still be so.
  if (!kept || kept->destroying() || !kept->shown_in_hierarchy()) {
    canvas_ = world().find("Canvas");
    kept = canvas_.get();
  }
  return kept ? kept->get<JoyStick>() : nullptr;
}
