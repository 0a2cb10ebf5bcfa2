// The player combatant: steering from the joystick, the following camera, volleys, the fall and
// the victory freeze.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "combatants/combatant.h"
#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/instance.h"
#include "platform/core/layers.h"
#include "platform/core/routine.h"
#include "platform/core/template.h"

class BulletStater;
class CameraLookAt;
class JoyStick;
namespace platform {
class GameObject;
class RigidBody;
class Transform;
}  // namespace platform
namespace platform::render {
class Animator;
class Camera;
class MeshRenderer;
class RagdollReaction;
}  // namespace platform::render
namespace platform::ui {
class ImageWidget;
class RichText;
}  // namespace platform::ui

/// The player. Every frame the camera eases after it and, once the battle is open, a volley starts
/// whenever the previous one has re-armed. Every physics step moves it along the joystick
/// direction. Below height -0.5 it falls; at -15 the battle is lost.
class PlayerMovement : public platform::Component {
  TILEFALL_COMPONENT(PlayerMovement)
 public:
  /// The player of the scene.
  static inline platform::Instance<PlayerMovement> instance;
  /// The state the player fights with, the bots' kind of state; the fields below that name a
  /// member of it are that member under the player's spelling.
  Combatant combatant;

  /// The body the physics step moves; taken before the first frame, destroyed at victory.
  platform::Handle<platform::RigidBody> rb;
  /// Running speed in units per second.
  float moveSpeed = 6;
  /// Hit points.
  int& HealthCount = combatant.HealthCount;
  /// The player's overhead display.
  platform::Handle<CameraLookAt>& cameraLookAt = combatant.cameraLookAt;
  /// The camera that follows; the main camera, taken before the first frame.
  platform::Handle<platform::render::Camera> cam;
  /// The muzzles, in firing order.
  std::vector<platform::Handle<platform::Transform>>& BulletTransform = combatant.BulletTransform;
  /// The fire interval; the one on the player's own object, taken before the first frame.
  platform::Handle<BulletStater>& bulletStater = combatant.bulletStater;
  /// The hit reaction; the one on the player's own object, taken before the first frame.
  platform::Handle<platform::render::RagdollReaction>& m_ragdoll = combatant.ragdoll;
  /// The tutorial hint, removed by the first press after the battle opens.
  platform::Handle<platform::GameObject> Tutorial;
  /// Bullets per volley.
  int& MultiShotCount = combatant.MultiShotCount;
  /// The fall defeat has not run yet.
  bool OnlyOneDeath = true;
  /// A volley may start.
  bool BulletCheck = true;
  /// Kept for the designers; no behaviour reads it.
  platform::LayerMask playerLayerMask{};
  /// What the muzzle rays can strike.
  platform::LayerMask& layerMask = combatant.layerMask;
  platform::TemplateRef& HitParticle = combatant.hitParticle;
  platform::TemplateRef& DeathParticle = combatant.DeathParticle;
  /// The defeat screen.
  platform::Handle<platform::GameObject> DeathPanel;
  /// The battle interface panel, hidden at defeat.
  platform::Handle<platform::GameObject> GameScenePanel;
  platform::TemplateRef GraveStone;
  /// The player's animations: "_Run", "_Idle", "_Fall", "_Dance".
  platform::Handle<platform::render::Animator>& animator = combatant.animator;
  /// The hit overlay, hidden at defeat.
  platform::Handle<platform::GameObject>& HitPanel = combatant.hitPanel;
  /// Tinted with the colour of the bullet that hit.
  platform::Handle<platform::ui::ImageWidget>& hitcolor = combatant.hitColor;
  /// The cannon; tinted with the body colour before the first frame.
  platform::Handle<platform::render::MeshRenderer>& CannonRenderer = combatant.CannonRenderer;
  /// Kept for the designers; no behaviour reads it.
  platform::Handle<platform::ui::RichText> LevelText;
  /// The bullet template.
  platform::TemplateRef& BulletObj = combatant.BulletObj;
  /// The camera's offset from the player in world axes: x, y, z. Needs three entries.
  std::vector<float> CameraPositions{kDefaultCameraPositions.begin(), kDefaultCameraPositions.end()};
  /// The camera's pitch in degrees.
  float CameraRotation = 55;
  /// The spine bone that a hit pushes.
  platform::Handle<platform::GameObject>& Spine = combatant.Spine;
  /// The camera's pitch in degrees once the battle is won.
  float VictoryCameraRotation = 45;
  /// The camera's height and its offset along z from the player once the battle is won.
  float VictoryCameraHeight = 7;
  float VictoryCameraDistance = -5;
  /// The chime played when the player takes a pickup box; none plays nothing.
  std::string PickupClip;

  /// One volley of up to `value` bullets named "PlayerBullet", the fire interval, then re-arms.
  platform::Routine BulletInstantiateCoroutine(int value);
  /// Freezes the player, stops its routines and sets the victory camera.
  void GameVictoryEndCheck();

  /// What falls short in this player's designer-set content, one line per field naming the object
  /// and the field, or nothing. Checked when the player is created, which logs each line once;
  /// the player runs with what it has.
  std::vector<std::string> ContentProblems() const;

  /// The camera offsets that stand in for entries missing from `CameraPositions`.
  static constexpr std::array<float, 3> kDefaultCameraPositions{0, 12, -9};
  /// The height at which the fall starts, and the one at which the battle is lost.
  static constexpr float kFallHeight = -0.5f;
  static constexpr float kDefeatHeight = -15.0f;
  /// Muzzles beyond the starting volley size that pickups can ask for.
  static constexpr int kPickupMuzzles = 6;

  void describe(platform::FieldVisitor& v) override;

 protected:
  void on_created() override;
  void on_first_frame() override;
  void on_frame() override;
  void on_physics_step() override;
  /// Resolves a touch by the player's contact rule: a bullet costs one health (and may defeat), a
  /// pickup box strengthens.
  void on_contact(const platform::Contact& contact) override;

 private:
  void CameraFollow();
  void Fall();
  void FallDefeat();
  /// The defeat by a hit, in its twelve steps.
  void ShotDownDefeat();
  /// The joystick on the battle interface root "Canvas", whose object is looked up again only once
  /// the one found before is gone, hidden or going.
  JoyStick* CanvasJoyStick();

  platform::Handle<platform::GameObject> canvas_;
};
