/*
 * Writes into each live renderer's material and restores nothing, so among Tints sharing a
 * renderer the one shown last wins.
 */
#include "platform/render/tint.h"

#include "platform/core/fields.h"
#include "platform/render/mesh_renderer.h"

namespace platform::render {

void Tint::describe(FieldVisitor& v) {
  TILEFALL_FIELD(v, color);
  TILEFALL_FIELD(v, renderers);
}

void Tint::on_shown() {
  for (const Handle<MeshRenderer>& h : renderers)
    if (MeshRenderer* r = h.get()) r->material().set_color("_Color", color);
}

}  // namespace platform::render
