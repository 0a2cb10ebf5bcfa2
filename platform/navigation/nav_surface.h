// The walkable surface carried by a floor object.
#pragma once

#include "platform/core/component.h"

namespace platform {

/// Put on the floor object; rebuild() remakes the navigation surface from the floor's current
/// scaled boxes (its BoxColliders and those of its shown children, or itself as a unit box).
class NavSurface : public Component {
  TILEFALL_COMPONENT(NavSurface)
 public:
  /// Remakes the surface now; false, with a log line, when there is nothing walkable or no
  /// navigation service.
  bool rebuild();
  /// Tools can ask for a rebuild by name.
  void describe(FieldVisitor& v) override;
};

}  // namespace platform
