// A row of health pips that an interface event can shorten.
#pragma once

#include <vector>

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace platform {
class GameObject;
}

/// Keeps a row of health pips, leftmost first, and removes the last one on request.
class HealthCountBar : public platform::Component {
  TILEFALL_COMPONENT(HealthCountBar)
 public:
  /// The pips, leftmost first; filled by the designers.
  std::vector<platform::Handle<platform::GameObject>> healthCount;

  /// Called by an interface event: destroys the last pip (gone at the end of the frame) and takes
  /// it off the list. Does nothing on an empty list.
  void HealthCountMinus();

  void describe(platform::FieldVisitor& v) override;
};
