// Leaves the bullet's paint on the floor where it lands.
#pragma once

#include "platform/core/component.h"

/// Sits on the bullet template beside `Bullet`. A bullet that reaches its target stamps its
/// decal at the struck point as it goes, so paint builds up on the floor where volleys land.
class PaintOnLanding : public platform::Component {
  TILEFALL_COMPONENT(PaintOnLanding)
 public:
  void describe(platform::FieldVisitor&) override {}

 protected:
  void on_destroyed() override;
};
