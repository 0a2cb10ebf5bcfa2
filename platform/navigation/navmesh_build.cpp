#include "platform/navigation/navmesh_build.h"

#include <DetourNavMeshBuilder.h>
#include <Recast.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>

namespace platform {

namespace {

template <class T, void (*Free)(T*)>
struct Freer {
  void operator()(T* p) const { Free(p); }
};
// Recast objects need their own free functions, not delete; these owners release them on early
// returns too.
template <class T, void (*Free)(T*)>
using Owned = std::unique_ptr<T, Freer<T, Free>>;

}  // namespace

void NavGeometry::add_box(Vec3 c, Vec3 hx, Vec3 hy, Vec3 hz, float max_slope_degrees) {
  const int base = int(vertices.size() / 3);
  for (int i = 0; i < 8; ++i) {
    // Bits 0, 1 and 2 of i pick the signs of hx, hy and hz: corner 5 (binary 101) is c + hx - hy +
    // hz. The face table relies on this numbering.
    const Vec3 p = c + hx * ((i & 1) ? 1.0f : -1.0f) + hy * ((i & 2) ? 1.0f : -1.0f) + hz * ((i & 4) ? 1.0f : -1.0f);
    vertices.insert(vertices.end(), {p.x, p.y, p.z});
  }
  // Each face as four corner bits and its outward axis; the flag comes from the outward normal,
  // so the winding does not matter.
  struct Face {
    int a, b, c, d;
    Vec3 outward;
  };
  const Face faces[] = {
      {2, 3, 7, 6, hy}, {0, 1, 5, 4, -hy}, {1, 3, 7, 5, hx},
      {0, 2, 6, 4, -hx}, {4, 5, 7, 6, hz}, {0, 1, 3, 2, -hz},
  };
  // At 45 degrees this is about 0.707, so a face tilted 30 degrees (normal y 0.866) is walkable
  // and one tilted 60 degrees (0.5) is not.
  const float min_up = std::cos(max_slope_degrees * kDegToRad);
  for (const Face& f : faces) {
    const Vec3 n = f.outward.normalized();
    const unsigned char area = n.y > min_up ? RC_WALKABLE_AREA : RC_NULL_AREA;
    triangles.insert(triangles.end(), {base + f.a, base + f.b, base + f.c, base + f.a, base + f.c, base + f.d});
    walkable.insert(walkable.end(), {area, area});
  }
}

std::vector<unsigned char> build_navmesh_data(const NavGeometry& g, const NavBuildSettings& s, std::string& error) {
  const int nv = int(g.vertices.size() / 3);
  const int nt = int(g.triangles.size() / 3);
  if (nt == 0) {
    error = "no boxes to walk on";
    return {};
  }
  rcContext ctx(false);
  rcConfig cfg{};
  cfg.cs = s.cell_size;
  cfg.ch = s.cell_height;
  cfg.walkableSlopeAngle = s.max_slope_degrees;
  cfg.walkableHeight = int(std::ceil(s.agent_height / cfg.ch));
  cfg.walkableClimb = int(std::floor(s.max_climb / cfg.ch));
  cfg.walkableRadius = int(std::ceil(s.agent_radius / cfg.cs));
  cfg.maxEdgeLen = int(12 / cfg.cs);
  cfg.maxSimplificationError = 1.3f;
  cfg.minRegionArea = 8 * 8;
  cfg.mergeRegionArea = 20 * 20;
  cfg.maxVertsPerPoly = 6;
  cfg.detailSampleDist = 6 * cfg.cs;
  cfg.detailSampleMaxError = cfg.ch;
  rcCalcBounds(g.vertices.data(), nv, cfg.bmin, cfg.bmax);
  cfg.bmax[1] += s.agent_height;  // head room above the highest top
  rcCalcGridSize(cfg.bmin, cfg.bmax, cfg.cs, &cfg.width, &cfg.height);
  if (cfg.width <= 0 || cfg.height <= 0 || cfg.width > 8192 || cfg.height > 8192) {
    error = "the floor is too small or too large for the cell size";
    return {};
  }

  Owned<rcHeightfield, rcFreeHeightField> solid(rcAllocHeightfield());
  if (!solid || !rcCreateHeightfield(&ctx, *solid, cfg.width, cfg.height, cfg.bmin, cfg.bmax, cfg.cs, cfg.ch) ||
      !rcRasterizeTriangles(&ctx, g.vertices.data(), nv, g.triangles.data(), g.walkable.data(), nt, *solid,
                            cfg.walkableClimb)) {
    error = "rasterising the floor failed";
    return {};
  }
  rcFilterLowHangingWalkableObstacles(&ctx, cfg.walkableClimb, *solid);
  rcFilterLedgeSpans(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid);
  rcFilterWalkableLowHeightSpans(&ctx, cfg.walkableHeight, *solid);

  Owned<rcCompactHeightfield, rcFreeCompactHeightfield> chf(rcAllocCompactHeightfield());
  if (!chf || !rcBuildCompactHeightfield(&ctx, cfg.walkableHeight, cfg.walkableClimb, *solid, *chf) ||
      !rcErodeWalkableArea(&ctx, cfg.walkableRadius, *chf) || !rcBuildDistanceField(&ctx, *chf) ||
      !rcBuildRegions(&ctx, *chf, 0, cfg.minRegionArea, cfg.mergeRegionArea)) {
    error = "finding the walkable regions failed";
    return {};
  }
  Owned<rcContourSet, rcFreeContourSet> contours(rcAllocContourSet());
  Owned<rcPolyMesh, rcFreePolyMesh> mesh(rcAllocPolyMesh());
  Owned<rcPolyMeshDetail, rcFreePolyMeshDetail> detail(rcAllocPolyMeshDetail());
  if (!contours || !mesh || !detail ||
      !rcBuildContours(&ctx, *chf, cfg.maxSimplificationError, cfg.maxEdgeLen, *contours) ||
      !rcBuildPolyMesh(&ctx, *contours, cfg.maxVertsPerPoly, *mesh) ||
      !rcBuildPolyMeshDetail(&ctx, *mesh, *chf, cfg.detailSampleDist, cfg.detailSampleMaxError, *detail)) {
    error = "making the surface's polygons failed";
    return {};
  }
  if (mesh->npolys == 0) {
    error = "nothing on the floor is wide enough to walk on";
    return {};
  }
  // Every walkable polygon passes the default query filter.
  for (int i = 0; i < mesh->npolys; ++i) mesh->flags[i] = mesh->areas[i] == RC_WALKABLE_AREA ? 1 : 0;

  dtNavMeshCreateParams params{};
  params.verts = mesh->verts;
  params.vertCount = mesh->nverts;
  params.polys = mesh->polys;
  params.polyAreas = mesh->areas;
  params.polyFlags = mesh->flags;
  params.polyCount = mesh->npolys;
  params.nvp = mesh->nvp;
  params.detailMeshes = detail->meshes;
  params.detailVerts = detail->verts;
  params.detailVertsCount = detail->nverts;
  params.detailTris = detail->tris;
  params.detailTriCount = detail->ntris;
  params.walkableHeight = s.agent_height;
  params.walkableRadius = s.agent_radius;
  params.walkableClimb = s.max_climb;
  rcVcopy(params.bmin, mesh->bmin);
  rcVcopy(params.bmax, mesh->bmax);
  params.cs = cfg.cs;
  params.ch = cfg.ch;
  params.buildBvTree = true;
  unsigned char* data = nullptr;
  int size = 0;
  if (!dtCreateNavMeshData(&params, &data, &size) || size <= 0) {
    dtFree(data);
    error = "packing the surface failed";
    return {};
  }
  std::vector<unsigned char> packed(data, data + size);
  dtFree(data);
  return packed;
}

dtNavMesh* load_navmesh(const std::vector<unsigned char>& data) {
  if (data.empty()) return nullptr;
  const int size = static_cast<int>(data.size());
  auto* copy = static_cast<unsigned char*>(dtAlloc(size, DT_ALLOC_PERM));
  if (!copy) return nullptr;
  std::memcpy(copy, data.data(), data.size());
  dtNavMesh* nav = dtAllocNavMesh();
  if (!nav || dtStatusFailed(nav->init(copy, size, DT_TILE_FREE_DATA))) {
    // A mesh that refused its tile has not taken it over.
    if (nav) dtFreeNavMesh(nav);
    dtFree(copy);
    return nullptr;
  }
  return nav;
}

dtNavMesh* build_navmesh(const NavGeometry& g, const NavBuildSettings& s, std::string& error) {
  const std::vector<unsigned char> data = build_navmesh_data(g, s, error);
  if (data.empty()) return nullptr;
  dtNavMesh* nav = load_navmesh(data);
  if (!nav) error = "loading the surface failed";
  return nav;
}

NavBounds navmesh_bounds(const dtNavMesh& mesh) {
  NavBounds b;
  bool first = true;
  for (int i = 0; i < mesh.getMaxTiles(); ++i) {
    const dtMeshTile* tile = mesh.getTile(i);
    if (!tile || !tile->header) continue;
    for (int k = 0; k < 3; ++k) {
      b.min[k] = first ? tile->header->bmin[k] : std::min(b.min[k], tile->header->bmin[k]);
      b.max[k] = first ? tile->header->bmax[k] : std::max(b.max[k], tile->header->bmax[k]);
    }
    first = false;
  }
  return b;
}

void trimmed_search_extents(const float point[3], const float wide[3], const NavBounds& bounds, float out[3]) {
  // Detour clips a search box to each tile it overlaps, so any half extent that still reaches
  // past both faces of the bounds finds exactly what the wide one finds. The margin keeps the
  // rounding of point - extent from landing just inside a face.
  constexpr float kMargin = 1.0f;
  for (int k = 0; k < 3; ++k) {
    const float reach = std::max(point[k] - bounds.min[k], bounds.max[k] - point[k]) + kMargin;
    out[k] = reach < wide[k] ? reach : wide[k];
  }
}

}  // namespace platform
