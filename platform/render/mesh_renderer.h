// Draws one of the code-built meshes with its own material.
#pragma once

#include "platform/core/component.h"
#include "platform/render/material.h"
#include "platform/render/mesh.h"

namespace platform::render {

/// A mesh drawn at its object's transform. Disable it to hide the mesh while the object stays.
class MeshRenderer : public Component {
  TILEFALL_COMPONENT(MeshRenderer)
 public:
  MeshRenderer() = default;
  explicit MeshRenderer(MeshKind kind, Color color = Color::white()) : mesh(kind) { material_.set_color("_Color", color); }

  /// This renderer's own material; changing it affects no other renderer.
  Material& material() { return material_; }
  const Material& material() const { return material_; }

  void describe(FieldVisitor& v) override;

  MeshKind mesh = MeshKind::Box;
  /// Draws a soft round shadow on the ground below (combatants).
  bool casts_shadow = false;
  /// Lit flat, without the light's shading (effects, markers).
  bool unlit = false;
  /// A box drawn with a dark line along every edge of its faces, so that it stands out from
  /// whatever lies behind it (pickups over paint). Other meshes ignore it.
  bool outlined = false;

 private:
  Material material_;
};

}  // namespace platform::render
