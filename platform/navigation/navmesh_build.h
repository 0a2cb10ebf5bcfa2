// Private to platform/navigation: the Recast pipeline from triangles to a Detour mesh.
#pragma once

#include <DetourNavMesh.h>

#include <string>
#include <vector>

#include "platform/navigation/navigation_system.h"

namespace platform {

/// Triangles with one walkable flag each (Recast's area per triangle).
struct NavGeometry {
  std::vector<float> vertices;  // x, y, z per vertex
  std::vector<int> triangles;   // three vertex indexes per triangle
  std::vector<unsigned char> walkable;

  /// Adds a box given by its centre, its three half axes (already rotated and scaled) and
  /// marks the faces whose outward normal is flat enough to walk on.
  void add_box(Vec3 center, Vec3 half_x, Vec3 half_y, Vec3 half_z, float max_slope_degrees);
};

/// Runs Recast over the geometry and packs one Detour tile, as Detour loads it; empty with `error`
/// set when nothing walkable comes out.
std::vector<unsigned char> build_navmesh_data(const NavGeometry& geometry, const NavBuildSettings& settings,
                                              std::string& error);

/// Makes a single-tile Detour mesh from a copy of packed tile data (Detour writes its links into
/// the tile it loads, so the packed bytes stay untouched); null when Detour refuses the data.
dtNavMesh* load_navmesh(const std::vector<unsigned char>& data);

/// Runs Recast over the geometry and makes a single-tile Detour mesh; null with `error` set when
/// nothing walkable comes out.
dtNavMesh* build_navmesh(const NavGeometry& geometry, const NavBuildSettings& settings, std::string& error);

/// The box around every tile of a mesh.
struct NavBounds {
  float min[3] = {0, 0, 0};
  float max[3] = {0, 0, 0};
};

/// The box around every tile of `mesh`, taken once after each load.
NavBounds navmesh_bounds(const dtNavMesh& mesh);

/// Half extents for a nearest-polygon search around `point` that find the same polygon and point
/// as `wide` does, but reach no further past the mesh's bounds than a margin, so that Detour does
/// not walk the empty tile cells of a search box far wider than the surface.
void trimmed_search_extents(const float point[3], const float wide[3], const NavBounds& bounds, float out[3]);

}  // namespace platform
