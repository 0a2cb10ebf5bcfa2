// Tints a group of particle effects at once.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"
#include "platform/core/math.h"

namespace platform {
class GameObject;
}

/// Holds a list of particle effects whose start colour can be set together.
class GetEffectColor : public platform::Component {
  TILEFALL_COMPONENT(GetEffectColor)
 public:
  /// The objects that carry the effects (held by object: a handle reaches an effect through its
  /// object's lifetime).
  std::vector<platform::Handle<platform::GameObject>> particles;

  /// Sets the start colour of every listed effect that still exists, in order.
  void GetParticleColor(platform::Color color);

  void describe(platform::FieldVisitor& v) override;
};
