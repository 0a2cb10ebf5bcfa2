#include "platform/navigation/navmesh_build.h"

#include <DetourNavMeshQuery.h>
#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>

namespace platform {
namespace {

struct MeshFree {
  void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
};
struct QueryFree {
  void operator()(dtNavMeshQuery* q) const { dtFreeNavMeshQuery(q); }
};

// Two tiles of floor at different heights with a gap between them, so that the nearest polygon
// changes across the grid.
NavGeometry two_tiles() {
  NavGeometry g;
  g.add_box({-3, -0.5f, 0}, {2, 0, 0}, {0, 0.5f, 0}, {0, 0, 3}, 45);
  g.add_box({3.5f, -0.2f, 1}, {2.5f, 0, 0}, {0, 0.5f, 0}, {0, 0, 2}, 45);
  return g;
}

TEST(NavmeshSearch, FindsTheSamePolygonAndPointWithTrimmedExtentsAsWithTheWideBox) {
  std::string error;
  std::unique_ptr<dtNavMesh, MeshFree> mesh(build_navmesh(two_tiles(), NavBuildSettings{}, error));
  ASSERT_TRUE(mesh) << error;
  std::unique_ptr<dtNavMeshQuery, QueryFree> query(dtAllocNavMeshQuery());
  ASSERT_TRUE(dtStatusSucceed(query->init(mesh.get(), 2048)));
  const dtQueryFilter filter;
  const NavBounds bounds = navmesh_bounds(*mesh);
  ASSERT_LT(bounds.min[0], bounds.max[0]);
  const float wide[3] = {500, 50, 500};

  int trimmed_count = 0, found = 0, outside = 0;
  // From far outside the surface (and past the wide box, where neither finds anything) to its
  // middle, above it and below it.
  for (float x = -560; x <= 560; x += (x > -12 && x < 12) ? 0.37f : 23.0f) {
    for (float z = -560; z <= 560; z += (z > -12 && z < 12) ? 0.41f : 29.0f) {
      for (float y : {-80.0f, -3.0f, 0.0f, 0.4f, 6.0f, 70.0f}) {
        const float p[3] = {x, y, z};
        float trimmed[3];
        trimmed_search_extents(p, wide, bounds, trimmed);
        for (int k = 0; k < 3; ++k) ASSERT_LE(trimmed[k], wide[k]);
        if (trimmed[0] < wide[0] || trimmed[2] < wide[2]) ++trimmed_count;
        dtPolyRef wide_ref = 0, trimmed_ref = 0;
        float wide_at[3] = {0, 0, 0}, trimmed_at[3] = {0, 0, 0};
        const dtStatus a = query->findNearestPoly(p, wide, &filter, &wide_ref, wide_at);
        const dtStatus b = query->findNearestPoly(p, trimmed, &filter, &trimmed_ref, trimmed_at);
        ASSERT_EQ(dtStatusSucceed(a), dtStatusSucceed(b));
        ASSERT_EQ(wide_ref, trimmed_ref) << x << "," << y << "," << z;
        if (!wide_ref) continue;
        ++found;
        const bool off_surface = x < bounds.min[0] || x > bounds.max[0] || z < bounds.min[2] || z > bounds.max[2];
        if (off_surface) ++outside;
        EXPECT_EQ(std::memcmp(wide_at, trimmed_at, sizeof wide_at), 0) << x << "," << y << "," << z;
      }
    }
  }
  // The grid did reach the cases that matter: trimmed boxes, answers, answers from off the mesh.
  EXPECT_GT(trimmed_count, 1000);
  EXPECT_GT(found, 1000);
  EXPECT_GT(outside, 100);
}

TEST(NavmeshSearch, KeepsTheWideExtentsWhenThePointIsFartherFromTheMeshThanThey) {
  NavBounds b;
  for (int k = 0; k < 3; ++k) {
    b.min[k] = -5;
    b.max[k] = 5;
  }
  const float wide[3] = {500, 50, 500};
  struct Case {
    float point[3];
    float expected[3];
  };
  const Case cases[] = {
      {{0, 0, 0}, {6, 6, 6}},            // inside: to the farther face and a margin
      {{3, 1, -4}, {9, 7, 10}},          // off centre
      {{-700, 0, 2}, {500, 6, 8}},       // farther out than the wide box along x
      {{20, 100, 0}, {26, 50, 6}},       // far above: the wide height stays
  };
  for (const Case& c : cases) {
    float out[3];
    trimmed_search_extents(c.point, wide, b, out);
    for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(out[k], c.expected[k]) << c.point[0] << " axis " << k;
  }
}

}  // namespace
}  // namespace platform
