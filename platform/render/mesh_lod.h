// How much geometry the renderer spends on a mesh: none when it is outside the view, a level of
// detail for round meshes by their size on screen, and the faces of a box that can be seen from the
// eye. Both leave the picture as it
// was: a round mesh keeps its outline within half a pixel of the true curve, and the faces left out
// of a box are the ones that face away (the ones the GPU would throw away after shading them).
#pragma once

#include "platform/core/math.h"
#include "platform/render/mesh.h"

namespace platform::render {

/// The segments around a round mesh at each level of detail, finest last.
inline constexpr int kRoundDetails[] = {8, 12, 16, 24};
inline constexpr int kRoundDetailCount = 4;

/// The radius in pixels of a sphere of `radius` at `centre` on a viewport `viewport_height` pixels
/// tall; a very large number when the sphere reaches the eye or lies behind it.
float projected_radius(const Mat4& view_projection, Vec3 centre, float radius, float viewport_height);

/// The level (an index into kRoundDetails) with the fewest segments whose outline stays within
/// half a pixel of a circle of this radius in pixels.
int round_detail_level(float pixel_radius);

/// The radius of the roundness of a unit round mesh placed by `model`: half its widest axis.
float round_radius(const Mat4& model);

/// The faces (bits in the order of build_box_faces) of a unit box placed by `model` that face
/// `eye`. A box turned inside out by a mirroring scale, or flattened to nothing, gets every face.
int box_faces_facing(const Mat4& model, Vec3 eye);

/// Whether any part of a unit mesh of this kind placed by `model` may be inside the view of
/// `view_projection`. Conservative: it tests the mesh's bounds, so a mesh it rules out is wholly
/// outside; one it keeps may still be just outside near a corner of the view.
bool may_be_in_view(const Mat4& view_projection, const Mat4& model, MeshKind kind);

}  // namespace platform::render
