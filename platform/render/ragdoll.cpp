/*
 * Turns pushes into damped angular springs, one per part index, that exist only while a part is
 * moving. start_reaction only adds speed, so a tilt first appears after the next step. step then
 * integrates the springs and drops settled ones, and part_tilt converts what remains into
 * rotations.
 */
#include "platform/render/ragdoll.h"

#include <algorithm>

#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/world.h"

namespace platform::render {

void RagdollPart::describe(FieldVisitor& v) { TILEFALL_FIELD(v, index); }

std::vector<RagdollPart*> RagdollReaction::parts() const {
  std::vector<RagdollPart*> out;
  object().get_all_in_children(out, true);
  return out;
}

bool RagdollReaction::start_reaction(const std::vector<int>& indexes, Vec3 force) {
  const double now = world().time().now();
  if (now - last_reaction_ < min_interval) return false;
  // The interval restarts even when no listed index matches a part, and the call still returns
  // true.
  last_reaction_ = now;
  Vec3 axis = cross(Vec3::up(), force);
  if (axis.length() < 1e-5f) axis = cross(Vec3::forward(), force);  // a push straight up or down
  axis = axis.normalized();
  // At the default strength of 0.4, forces above 100 all give 40 radians per second.
  const float speed = std::min(force.length() * strength, 40.0f);
  const std::vector<RagdollPart*> known = parts();
  for (int index : indexes) {
    const bool exists = std::any_of(known.begin(), known.end(), [&](RagdollPart* p) { return p->index == index; });
    if (!exists) continue;
    auto it = std::find_if(springs_.begin(), springs_.end(), [&](const Spring& s) { return s.index == index; });
    if (it == springs_.end()) it = springs_.insert(springs_.end(), Spring{index});
    // Adding keeps the motion of a part still swinging; an index listed twice is pushed twice.
    it->velocity += axis * speed;
  }
  return true;
}

void RagdollReaction::step(float dt) {
  // Small fixed substeps keep the stiff spring stable at any frame time.
  constexpr float kSub = 1.0f / 240.0f;
  while (dt > 0) {
    const float h = std::min(dt, kSub);
    dt -= h;
    for (Spring& s : springs_) {
      s.velocity += (s.angle * -stiffness - s.velocity * damping) * h;
      s.angle += s.velocity * h;
    }
  }
  // Both must be small: a fresh spring has no angle yet, and a swinging one passes through zero at
  // speed.
  std::erase_if(springs_, [](const Spring& s) { return s.angle.length() < 1e-4f && s.velocity.length() < 1e-3f; });
}

Quat RagdollReaction::part_tilt(int index) const {
  for (const Spring& s : springs_)
    if (s.index == index) {
      const float a = s.angle.length();
      if (a < 1e-6f) return {};
      return Quat::angle_axis(a * kRadToDeg, s.angle / a);
    }
  return {};
}

void RagdollReaction::describe(FieldVisitor& v) {
  TILEFALL_FIELD(v, min_interval);
  TILEFALL_FIELD(v, strength);
  TILEFALL_FIELD(v, stiffness);
  TILEFALL_FIELD(v, damping);
}

}  // namespace platform::render
