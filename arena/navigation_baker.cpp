/*
 * Rebuilds one navigation surface at creation and on each frame.
 */
#include "arena/navigation_baker.h"

#include "platform/core/fields.h"
#include "platform/navigation/nav_surface.h"

void NavigationBaker::on_created() { Rebuild(); }

void NavigationBaker::on_frame() { Rebuild(); }

void NavigationBaker::Rebuild() {
  // With no surface to reach, the call does nothing.
  if (auto* surface = surfaces.get()) surface->rebuild();
}

void NavigationBaker::describe(platform::FieldVisitor& v) { TILEFALL_FIELD(v, surfaces); }
