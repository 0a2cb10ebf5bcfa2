#include "platform/render/beacon.h"

#include <algorithm>
#include <cmath>

#include "platform/core/fields.h"
#include "platform/core/object.h"

namespace platform::render {

void Beacon::describe(FieldVisitor& v) {
  TILEFALL_FIELD(v, shaft);
  TILEFALL_FIELD(v, mark);
  TILEFALL_FIELD(v, ground_height);
  TILEFALL_FIELD(v, rest_height);
  TILEFALL_FIELD(v, margin);
}

bool Beacon::lit() const { return transform().position().y > rest_height + margin; }

// Placed as soon as it is shown too, so that not even the first drawn frame has the shaft and
// the mark where the template left them.
void Beacon::on_shown() { update(); }

void Beacon::on_frame() { update(); }

void Beacon::update() {
  const bool on = lit();
  GameObject* shaft_object = shaft.get();
  GameObject* mark_object = mark.get();
  if (on && shaft_object) place_shaft(*shaft_object);
  if (on && mark_object) place_mark(*mark_object);
  // Shown state changes only when it must: showing and hiding run the objects' hooks.
  for (GameObject* o : {shaft_object, mark_object})
    if (o && o->shown_self() != on) o->set_shown(on);
}

void Beacon::place_shaft(GameObject& o) const {
  const Vec3 at = transform().position();
  Transform& t = o.transform();
  // Half the height in the world, as a local scale under whatever scale the parent has.
  const float half = 0.5f * std::max(0.0f, at.y - ground_height);
  const GameObject* parent = o.parent();
  const float parent_y = parent ? std::abs(parent->transform().lossy_scale().y) : 1.0f;
  const Vec3 s = t.local_scale();
  t.set_rotation(Quat::identity());
  t.set_local_scale({s.x, parent_y > 1e-6f ? half / parent_y : half, s.z});
  t.set_position({at.x, ground_height + half, at.z});
}

void Beacon::place_mark(GameObject& o) const {
  const Vec3 at = transform().position();
  o.transform().set_rotation(Quat::identity());
  o.transform().set_position({at.x, ground_height, at.z});
}

}  // namespace platform::render
