/*
 * Copies a destroyed object's pose, colour and mesh into a self-contained piece and hands it to
 * the render system to draw.
 */
#include "platform/render/fall_away.h"

#include <cmath>

#include "platform/core/fields.h"
#include "platform/core/object.h"
#include "platform/core/world.h"
#include "platform/render/mesh_renderer.h"
#include "platform/render/render_system.h"

namespace platform::render {

void FallAway::describe(FieldVisitor& v) {
  TILEFALL_FIELD(v, seconds);
  TILEFALL_FIELD(v, gravity);
  TILEFALL_FIELD(v, spin);
}

void FallAway::on_destroyed() {
  auto* system = world().system<RenderSystem>();
  const auto* look = object().get<MeshRenderer>();
  // A hidden object or disabled renderer showed nothing, so it leaves no piece; zero or negative
  // seconds turns the effect off.
  if (!system || !look || !look->enabled() || !object().shown_in_hierarchy() || seconds <= 0) return;
  const Transform& t = transform();
  const Vec3 p = t.position();
  // Each piece turns its own way, drawn from where it was, not from the world's random numbers.
  const float a = std::sin(p.x * 12.9898f + p.z * 78.233f) * 43758.5453f;
  // Subtracting the floor leaves a fraction from 0 up to 1 even for negatives: -2.25 gives 0.75, a
  // turn of 1.5 pi.
  const float turn = (a - std::floor(a)) * 2 * kPi;
  // The small fixed y keeps the axis mostly level, so pieces tumble rather than twirl upright.
  const Vec3 axis = Vec3{std::cos(turn), 0.35f, std::sin(turn)}.normalized();
  RenderSystem::Falling piece;
  piece.position = p;
  piece.rotation = t.rotation();
  piece.scale = t.lossy_scale();
  piece.color = look->material().color("_Color");
  piece.mesh = look->mesh;
  piece.unlit = look->unlit;
  piece.axis = axis;
  piece.seconds = seconds;
  piece.gravity = gravity;
  piece.spin = spin;
  // Nothing above tests for a scene load; this serial records which load the piece belongs to.
  piece.scene = world().scene_load_serial();
  system->add_falling(piece);
}

}  // namespace platform::render
