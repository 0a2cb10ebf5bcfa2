/*
 * Colours a drop and its decal on the first frame, then keeps the drop cycling. A contact throws
 * it back up near where it landed, and a fall below FallLimit puts it back over the floor. Both
 * moves use kJumpHeight and take their spread from the scale of Map.
 */
#include "arena/rain_script.h"

#include "arena/random_points.h"
#include "platform/core/contact.h"
#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/paint.h"

void RainScript::on_first_frame() {
  renderer = platform::Handle<platform::render::MeshRenderer>(object().get<platform::render::MeshRenderer>());
  if (auto* r = renderer.get()) r->material().set_color("_Color", rainColor);
  paintDecal = platform::Handle<platform::render::PaintDecal>(object().get<platform::render::PaintDecal>());
  // The mark is always fully opaque, whatever the drop's own alpha.
  if (auto* d = paintDecal.get()) d->color = {rainColor.r, rainColor.g, rainColor.b, 1};
}

void RainScript::on_frame() {
  // A drop that wandered off the floor falls without ever touching anything again; bring it back.
  if (transform().position().y < FallLimit) PutBackAboveFloor();
}

void RainScript::on_contact(const platform::Contact&) {
  // Without a floor the radius is zero, so the drop goes straight up.
  const platform::Vec3 scale = Map ? Map->local_scale() : platform::Vec3::zero();
  // Each axis makes its own draw and keeps one coordinate, so a 10 by 20 floor allows up to 5 in x
  // and 10 in z. The spread is around the drop, not the floor's centre, so a jump near the edge
  // can leave the floor; on_frame then recovers it.
  const float x = RandomSphereInPoint(scale.x * 0.5f).x;
  const float z = RandomSphereInPoint(scale.z * 0.5f).z;
  transform().set_position({x, kJumpHeight, z});
}

platform::Vec3 RainScript::RandomSphereInPoint(float radius) {
  return arena::RandomRaisedPoint(world().random(), transform().position(), radius);
}

void RainScript::PutBackAboveFloor() {
  // Anywhere over the floor's current extent, around its centre.
  platform::Vec3 centre{}, half{};
  // With no floor, both stay zero and the drop returns above the origin.
  if (Map) {
    centre = Map->position();
    half = Map->local_scale() * 0.5f;
  }
  auto& random = world().random();
  transform().set_position({centre.x + random.range(-half.x, half.x), kJumpHeight,
                            centre.z + random.range(-half.z, half.z)});
}

void RainScript::describe(platform::FieldVisitor& v) {
  TILEFALL_FIELD(v, renderer);
  TILEFALL_FIELD(v, Map);
  TILEFALL_FIELD(v, paintDecal);
  TILEFALL_FIELD(v, rainColor);
  TILEFALL_FIELD(v, FallLimit);
  v.method("RandomSphereInPoint", [this](const platform::MethodCall& c) {
    RandomSphereInPoint(static_cast<float>(c.number(0)));
  });
}
