#include "arena/rotate.h"

#include "platform/core/fields.h"
#include "platform/core/object.h"

void rotate::describe(platform::FieldVisitor& v) {
  v.field("XSpeed", XSpeed);
  v.field("YSpeed", YSpeed);
  v.field("ZSpeed", ZSpeed);
}

void rotate::on_frame() { transform().rotate({XSpeed, YSpeed, ZSpeed}, platform::Space::World); }
