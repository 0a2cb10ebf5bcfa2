// Spins its object about the world axes by a fixed amount every frame.
#pragma once

#include "platform/core/component.h"

/// Turns the object by (XSpeed, YSpeed, ZSpeed) degrees about the world axes each frame. The
/// amounts are per frame, not per second, so the spin follows the frame rate.
class rotate : public platform::Component {
  TILEFALL_COMPONENT(rotate)
 public:
  /// Degrees per frame about the world x, y and z axes.
  float XSpeed = 2;
  float YSpeed = 2;
  float ZSpeed = 2;

  void describe(platform::FieldVisitor& v) override;

 protected:
  void on_frame() override;
};
