/*
 * Turns its object by a fixed step per frame: 2 degrees at 60 frames a second makes 120 a second.
 */
#include "arena/rotate.h"

#include "platform/core/fields.h"
#include "platform/core/object.h"

void rotate::describe(platform::FieldVisitor& v) {
  TILEFALL_FIELD(v, XSpeed);
  TILEFALL_FIELD(v, YSpeed);
  TILEFALL_FIELD(v, ZSpeed);
}

void rotate::on_frame() { transform().rotate({XSpeed, YSpeed, ZSpeed}, platform::Space::World); }
