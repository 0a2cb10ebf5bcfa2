// Keeps a navigation surface rebuilt.
#pragma once

#include "platform/core/component.h"
#include "platform/core/handle.h"

namespace platform {
class NavSurface;
}

/// Rebuilds `surfaces` when created and again every frame. A full rebuild each frame is costly;
/// the battle scene does not use it (the arena rebuilds its own surface after each stage).
class NavigationBaker : public platform::Component {
  TILEFALL_COMPONENT(NavigationBaker)
 public:
  /// The surface it rebuilds.
  platform::Handle<platform::NavSurface> surfaces;

  void describe(platform::FieldVisitor& v) override;

 protected:
  void on_created() override;
  void on_frame() override;

 private:
  void Rebuild();
};
