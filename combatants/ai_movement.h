// A bot: placed at random before the battle, it roams the arena once the battle opens, pausing now
// and then, and fires its own volleys.
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "arena/tile_walker.h"
#include "combatants/combatant.h"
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
class AIMovement : public platform::Component, public TileWalker {
  TILEFALL_COMPONENT(AIMovement)
 public:
  /// The state the bot fights with, the player's kind of state; the fields below that name a
  /// member of it are that member under the bots' spelling.
  Combatant combatant;
  /// The agent on the bot's own object, taken before the first frame.
  platform::Handle<platform::NavAgent> nav;
  /// The fire-interval holder on the bot's own object, taken before the first frame.
  platform::Handle<BulletStater>& bulletStater = combatant.bulletStater;
  /// The muzzles, in firing order.
  std::vector<platform::Handle<platform::Transform>>& BulletTransform = combatant.BulletTransform;
  /// Health; the hit rules lower it.
  int& HealthCount = combatant.HealthCount;
  /// The animation controller with the flags "_Run" and "_Idle", taken before the first frame.
  platform::Handle<platform::render::Animator>& animator = combatant.animator;
  /// The bot's nickname, set by its overhead display.
  std::string ThisName;
  /// The hit reaction on the bot's own object, taken before the first frame.
  platform::Handle<platform::render::RagdollReaction>& m_Ragdoll = combatant.ragdoll;
  /// The tiles this bot may pick as destinations; its own copy, handed out by the arena.
  std::vector<platform::Handle<platform::Transform>> Map;
  std::vector<platform::Handle<platform::Transform>>& TileList() override { return Map; }
  /// The first frame of the battle is still to come.
  bool startGame = true;
  /// The bot's level, one above or below the player's; set before the first frame.
  int Level = 0;
  /// Shows Level + 1 above the bot.
  platform::Handle<platform::ui::Text> levelText;
  /// The cannon, tinted with the bot's colour at set-up.
  platform::Handle<platform::render::MeshRenderer>& CannonRenderer = combatant.CannonRenderer;
  /// The effect spawned when the bot is shot down.
  platform::TemplateRef& DeathParticle = combatant.DeathParticle;
  /// The effect spawned on every hit; its second effect is its child 0.
  platform::TemplateRef& hitParticle = combatant.hitParticle;
  /// The bot's number; its bullets carry it as their name.
  int MyNum = 0;
  /// The spine body part for the hit reaction.
  platform::Handle<platform::GameObject>& Spine = combatant.Spine;
  /// While true, arriving within 1 unit of the destination picks a new one.
  bool OnlyOne = true;
  /// The bot's overhead display.
  platform::Handle<CameraLookAt>& cameraLookAt = combatant.cameraLookAt;
  /// Bullets per volley.
  int& MultiShotCount = combatant.MultiShotCount;
  /// The next volley may start.
  bool AttackDelay = true;
  /// The layers the muzzle rays strike.
  platform::LayerMask& layerMask = combatant.layerMask;
  /// The bullet template.
  platform::TemplateRef& BulletObj = combatant.BulletObj;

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
  /// Resolves a touch by the bots' contact rule: a live bullet costs one health (and may kill), a
  /// pickup box strengthens.
  void on_contact(const platform::Contact& contact) override;

 private:
  /// The bot dies: its death effect, the announcement, its registry entry, its object.
  void Die(const platform::GameObject& bullet);
  /// Clears or sets the agent's stopped flag and the matching animation flags.
  void SetRunning(bool running);
  void SetAnimation(bool running);
};
