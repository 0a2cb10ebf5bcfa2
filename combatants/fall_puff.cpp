/*
 * Checks the height every frame; reaching exactly `Depth` already counts, and the flag is never
 * cleared, so a second fall leaves no puff.
 */
#include "combatants/fall_puff.h"

#include "combatants/hit_effects.h"
#include "combatants/volley.h"
#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

void FallPuff::describe(platform::FieldVisitor& v) {
  TILEFALL_FIELD(v, Puff);
  TILEFALL_FIELD(v, Depth);
}

void FallPuff::on_frame() {
  if (puffed_ || transform().position().y > Depth) return;
  puffed_ = true;
  SpawnColouredEffect(world(), Puff, transform().position(), CombatantColor(object()), true);
}
