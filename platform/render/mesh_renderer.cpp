/*
 * Passes a renderer's fields and "_Color" to a visitor, storing the colour only when changed,
 * because set_color always raises the version.
 */
#include "platform/render/mesh_renderer.h"

#include "platform/core/fields.h"

namespace platform::render {

void MeshRenderer::describe(FieldVisitor& v) {
  TILEFALL_FIELD(v, mesh);
  TILEFALL_FIELD(v, casts_shadow);
  TILEFALL_FIELD(v, unlit);
  TILEFALL_FIELD(v, outlined);
  Color c = material_.color("_Color");
  v.field("_Color", c);
  if (!(c == material_.color("_Color"))) material_.set_color("_Color", c);
}

}  // namespace platform::render
