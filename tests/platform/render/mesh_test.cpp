/*
 * Builds each kind of mesh and checks that its triangles wind outwards, then that turning a paint
 * coordinate into a surface point and back lands within about one texel. It calls the mesh
 * functions directly and needs no world or camera.
 */
#include <gtest/gtest.h>

#include "platform/render/mesh.h"

using namespace platform;
using namespace platform::render;

namespace {
constexpr MeshKind kAllKinds[] = {MeshKind::Box, MeshKind::Sphere, MeshKind::Capsule, MeshKind::Cylinder,
                                  MeshKind::Plane};
}

TEST(Meshes, FaceOutwardsEverywhere) {
  for (MeshKind kind : kAllKinds) {
    const MeshData m = build_mesh(kind, 16);
    ASSERT_FALSE(m.indices.empty());
    ASSERT_EQ(m.indices.size() % 3, 0u);
    int outward = 0, degenerate = 0;
    for (std::size_t i = 0; i < m.indices.size(); i += 3) {
      const auto& a = m.vertices.at(m.indices[i]);
      const auto& b = m.vertices.at(m.indices[i + 1]);
      const auto& c = m.vertices.at(m.indices[i + 2]);
      const Vec3 face = cross(b.position - a.position, c.position - a.position);
      // A triangle this thin has no reliable direction. It is counted apart, so that the sum below
      // still accounts for all triangles.
      if (face.length() < 1e-7f) { ++degenerate; continue; }
      // Every face points the way its centre lies from the middle (the plane's faces point up).
      const Vec3 centre = (a.position + b.position + c.position) / 3;
      const Vec3 out = kind == MeshKind::Plane ? Vec3::up() : centre;
      if (dot(face, out) > 0) ++outward;
    }
    EXPECT_EQ(outward + degenerate, static_cast<int>(m.indices.size() / 3)) << "mesh kind " << static_cast<int>(kind);
  }
}

TEST(Meshes, PaintCoordinatesFindTheSurfacePointTheyCover) {
  for (MeshKind kind : kAllKinds) {
    int w = 0, h = 0;
    paint_texture_size(kind, w, h);
    int checked = 0;
    for (int y = 1; y < h - 1; y += 3)
      for (int x = 1; x < w - 1; x += 3) {
        // Adding 0.5 aims at the middle of the texel, away from the borders where rounding could
        // pick its neighbour.
        const Vec2 uv{(x + 0.5f) / w, (y + 0.5f) / h};
        const auto p = surface_point(kind, uv);
        ASSERT_TRUE(p.has_value());
        const auto back = surface_uv(kind, *p);
        if (!back) continue;  // a pole or a seam
        // The same texel, or its neighbour across a seam of longitude.
        const float du = std::min(std::abs(back->x - uv.x), 1 - std::abs(back->x - uv.x));
        // Longitude wraps round, so u = 0.99 and u = 0.01 count as 0.02 apart and not 0.98.
        // Multiplying by the width turns that into texels.
        EXPECT_LT(du * w, 1.01f) << static_cast<int>(kind) << " at " << x << "," << y;
        EXPECT_LT(std::abs(back->y - uv.y) * h, 1.01f) << static_cast<int>(kind) << " at " << x << "," << y;
        ++checked;
      }
    // Skipped poles and seams must not leave the loop with next to nothing checked.
    EXPECT_GT(checked, 20) << static_cast<int>(kind);
  }
}
