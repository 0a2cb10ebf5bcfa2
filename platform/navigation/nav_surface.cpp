/*
 * Passes the floor object to the world's navigation system to have its surface remade, on a call
 * from game code or by name from a tool.
 */
#include "platform/navigation/nav_surface.h"

#include "platform/core/fields.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/navigation/navigation_system.h"

namespace platform {

bool NavSurface::rebuild() {
  auto* nav = world().system<NavigationSystem>();
  if (!nav) {
    log_warning("navigation: {} has a surface but the world has no navigation service", object().name());
    return false;
  }
  return nav->rebuild(object());
}

void NavSurface::describe(FieldVisitor& v) {
  // The result is dropped; a failure shows in the log.
  v.method("rebuild", [this](const MethodCall&) { rebuild(); });
}

}  // namespace platform
