// The on-screen drag joystick: pointer events on the joystick area, or the keys and stick held,
// become a direction.
#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/instance.h"
#include "platform/core/math.h"

namespace platform { class GameObject; }
namespace platform::render { class Animator; }

/// Sits on the battle interface root "Canvas". A press fixes a start point; a drag gives the unit
/// direction from it (x to the right of the screen, y up); a release clears it. Without a press,
/// the input's steering vector (keys, stick) steers the same way and letting go of it acts as a
/// release. Every handler and the steering do nothing until the battle opens.
class JoyStick : public platform::Component {
  TILEFALL_COMPONENT(JoyStick)
 public:
  /// The joystick of the scene.
  static inline platform::Instance<JoyStick> instance;

  /// The pointer position at the press, in screen pixels; z is always 0.
  platform::Vec3 stickFirstPosition{};
  /// The drag or steering direction: a unit vector, or zero when there is neither.
  platform::Vec3 joyVec{};
  /// True from a press, drag or steering to the release.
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
  /// True while the direction comes from the steering vector rather than a pointer.
  bool FollowsSteering() const { return m_steering; }

  void describe(platform::FieldVisitor& v) override;

 protected:
  void on_created() override;
  void on_first_frame() override;
  void on_frame() override;

 private:
  bool BattleOpen() const;
  void SetRunning(bool running);
  void FollowSteering();

  bool m_pointerHeld = false;  // a press on the joystick area is in progress
  bool m_steering = false;     // joyVec was last set by the steering vector
};
