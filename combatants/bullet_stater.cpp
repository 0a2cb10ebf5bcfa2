/*
 * Lifts a fire interval that fell below the floor, once per frame.
 */
#include "combatants/bullet_stater.h"

#include "platform/core/fields.h"

void BulletStater::describe(platform::FieldVisitor& v) { TILEFALL_FIELD(v, speed); }

void BulletStater::on_frame() {
  if (speed <= kFloor) speed = kFloor;
}
