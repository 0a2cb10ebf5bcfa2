// The fire interval of one combatant.
#pragma once

#include "platform/core/component.h"

/// Holds the wait after each volley, in seconds; lower fires faster. Pickups lower and raise it;
/// its frame step keeps it at 0.1 or more.
class BulletStater : public platform::Component {
  TILEFALL_COMPONENT(BulletStater)
 public:
  /// The fire interval in seconds (a duration, despite the name).
  float speed = 0.5f;

  static constexpr float kFloor = 0.1f;

  void describe(platform::FieldVisitor& v) override;

 protected:
  void on_frame() override;
};
