// A bot: placed at random before the battle, it roams the arena once the battle opens, pausing now
// and then, and fires its own volleys.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/layers.h"
#include "platform/core/math.h"
#include "platform/core/routine.h"
#include "platform/core/template.h"

namespace platform {
class GameObject;
class Random;
class Transform;
class NavAgent;
namespace render {
class Animator;
class MeshRenderer;
class RagdollReaction;
}  // namespace render
namespace ui {
class Text;
}
}  // namespace platform
class BulletStater;
class CameraLookAt;
class OffScreenIndicator;

/// One computer-controlled combatant. Needs a navigation agent, an animator, a fire-interval
/// holder, a ragdoll and an off-screen indicator on its own object.
class AIMovement : public platform::Component {
  TILEFALL_COMPONENT(AIMovement)
 public:
  platform::Handle<platform::NavAgent> nav;
  platform::Handle<BulletStater> bulletStater;
  std::vector<platform::Handle<platform::Transform>> BulletTransform;
  int HealthCount = 5;
  platform::Handle<platform::render::Animator> animator;
  std::string ThisName;
  platform::Handle<platform::render::RagdollReaction> m_Ragdoll;
  /// The tiles this bot may pick as destinations; its own copy, handed out by the arena.
  std::vector<platform::Handle<platform::Transform>> Map;
  bool startGame = true;
  int Level = 0;
  platform::Handle<platform::ui::Text> levelText;
  platform::Handle<platform::render::MeshRenderer> CannonRenderer;
  platform::TemplateRef DeathParticle;
  platform::TemplateRef hitParticle;
  int MyNum = 0;
  platform::Handle<platform::GameObject> Spine;
  bool OnlyOne = true;
  platform::Handle<CameraLookAt> cameraLookAt;
  int MultiShotCount = 1;
  bool AttackDelay = true;
  platform::LayerMask layerMask;
  platform::TemplateRef BulletObj;

  /// A new destination: a tile of `Map` while more than three combatants are registered, a mix
  /// of registered positions after. Always at height 0.3.
  platform::Vec3 RandomPos();
  /// One run, stop and re-target cycle; starts its successor and ends.
  platform::Routine AIRandomMovementCoroutine();
  /// Tints the off-screen indicator with the bot's colour; called 0.1 s after set-up.
  void WayPointColorChange();
  /// One volley of up to `value` bullets named after `MyNum`, the wait, then re-arms.
  platform::Routine AttackCoroutine(int value);

  /// A bot's level: one above or one below the player's, never below 0.
  static int DrawLevel(platform::Random& random, int playerLevel);
  /// A heading in whole degrees from 0 to 179.
  static int DrawHeading(platform::Random& random);
  /// The destination rule of RandomPos over explicit lists; `own` stands in for an empty list
  /// or an entry that is gone.
  static platform::Vec3 PickDestination(platform::Random& random,
                                        const std::vector<platform::Handle<platform::Transform>>& tiles,
                                        const std::vector<platform::Handle<platform::Transform>>& targets,
                                        platform::Vec3 own);

  void describe(platform::FieldVisitor& v) override;

 protected:
  void on_first_frame() override;
  void on_frame() override;

 private:
  /// Clears or sets the agent's stopped flag and the matching animation flags.
  void SetRunning(bool running);
  void SetAnimation(bool running);
};
