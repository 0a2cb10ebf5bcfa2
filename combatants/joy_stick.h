// The on-screen drag joystick: pointer events on the joystick area become a direction.
#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/core/world.h"

namespace platform { class GameObject; }
namespace platform::render { class Animator; }

/// Sits on the battle interface root "Canvas". A press fixes a start point; a drag gives the unit
/// direction from it (x to the right of the screen, y up); a release clears it. Every handler
/// does nothing until the battle opens.
class JoyStick : public platform::Component {
  TILEFALL_COMPONENT(JoyStick)
 public:
  /// The joystick of the scene.
  static inline platform::Instance<JoyStick> instance;

  /// The pointer position at the press, in screen pixels; z is always 0.
  platform::Vec3 stickFirstPosition{};
  /// The drag direction: a unit vector, or zero when there is no drag.
  platform::Vec3 joyVec{};
  /// True from a press or drag to the release.
  bool isPlayerMoving = false;
  /// The player's animations; taken from `Player` before the first frame.
  platform::Handle<platform::render::Animator> animator;
  /// The player combatant.
  platform::Handle<platform::GameObject> Player;

  /// The joystick area's pointer-down, at screen position `p`.
  void PointDown(platform::Vec2 p);
  /// The joystick area's drag, the pointer now at screen position `p`.
  void Drag(platform::Vec2 p);
  /// The joystick area's pointer-up.
  void Drop();

  /// The unit direction from `from` to `to`, or zero when they are 0.00001 or less apart.
  static platform::Vec3 DragDirection(platform::Vec3 from, platform::Vec2 to);

  void describe(platform::FieldVisitor& v) override;

 protected:
  void on_created() override;
  void on_first_frame() override;

 private:
  bool BattleOpen() const;
  void SetRunning(bool running);
};
