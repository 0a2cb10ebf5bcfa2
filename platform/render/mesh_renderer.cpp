#include "platform/render/mesh_renderer.h"

#include "platform/core/fields.h"

namespace platform::render {

void MeshRenderer::describe(FieldVisitor& v) {
  v.field("mesh", mesh);
  v.field("casts_shadow", casts_shadow);
  v.field("unlit", unlit);
  Color c = material_.color("_Color");
  v.field("_Color", c);
  if (!(c == material_.color("_Color"))) material_.set_color("_Color", c);
}

}  // namespace platform::render
