// The meshes that the renderer builds in code, and how a paint texture wraps each of them.
//
// Every mesh is unit-sized around its object's origin: the box is 1 x 1 x 1, the sphere 1 across,
// the capsule and the cylinder 1 across and 2 tall, the plane 1 x 1 lying at y = 0 facing up.
#pragma once

#include <cstdint>
#include <optional>
#include <vector>

#include "platform/core/math.h"

namespace platform::render {

enum class MeshKind { Box = 0, Sphere = 1, Capsule = 2, Cylinder = 3, Plane = 4 };
inline constexpr int kMeshKindCount = 5;

struct MeshVertex {
  Vec3 position;
  Vec3 normal;
  Vec2 uv;  // paint texture coordinates; (0, 0) is the image's top left
};

struct MeshData {
  std::vector<MeshVertex> vertices;
  std::vector<std::uint32_t> indices;  // triangles, counter-clockwise seen from outside
};

/// Builds a mesh; `detail` is the number of segments around round meshes.
MeshData build_mesh(MeshKind kind, int detail = 24);

/// The faces of the box, one bit each in the order +x, -x, +y, -y, +z, -z.
inline constexpr int kAllBoxFaces = 0x3f;
/// The unit box with only the faces in `faces` (bits as above); vertices and texture coordinates
/// are those of the same faces of the whole box.
MeshData build_box_faces(int faces);

/// The paint texture size that suits a mesh of this kind.
void paint_texture_size(MeshKind kind, int& width, int& height);

/// The point of the mesh's surface (in the mesh's own space) that a paint texture coordinate covers,
/// or nothing where the texture covers no surface.
std::optional<Vec3> surface_point(MeshKind kind, Vec2 uv);

/// The paint texture coordinate for a point in the mesh's own space (the inverse of surface_point,
/// for points on or near the surface). Nothing where the texture does not reach, such as the caps
/// of a cylinder.
std::optional<Vec2> surface_uv(MeshKind kind, Vec3 local_point);

/// The mesh's bounds in its own space.
void mesh_bounds(MeshKind kind, Vec3& min, Vec3& max);

}  // namespace platform::render
