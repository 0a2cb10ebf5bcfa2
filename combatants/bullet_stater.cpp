#include "combatants/bullet_stater.h"

#include "platform/core/fields.h"

void BulletStater::describe(platform::FieldVisitor& v) { v.field("speed", speed); }

void BulletStater::on_frame() {
  if (speed <= kFloor) speed = kFloor;
}
