/*
 * One routine serves the first frame and every later one, so the marker is placed before it is
 * first updated.
 */
#include "combatants/floor_marker.h"

#include "platform/core/fields.h"
#include "platform/core/world.h"

void FloorMarker::describe(platform::FieldVisitor& v) {
  TILEFALL_FIELD(v, Target);
  TILEFALL_FIELD(v, Lift);
}

void FloorMarker::Follow() {
  platform::Transform* target = Target.get();
  // A target already being destroyed counts as gone, even while its handle still resolves.
  if (!target || target->object().destroying()) {
    world().destroy(&object());
    return;
  }
  transform().set_position(target->position() + platform::Vec3{0, Lift, 0});
  transform().set_rotation(platform::Quat::identity());
}
