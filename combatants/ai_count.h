// A marker component with no behaviour.
#pragma once

#include "platform/core/component.h"

/// Kept for the designers, who place it on objects; it has no fields and does nothing.
class AICount : public platform::Component {
  TILEFALL_COMPONENT(AICount)
 public:
  void describe(platform::FieldVisitor&) override {}
};
