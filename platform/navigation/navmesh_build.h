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

/// Runs Recast over the geometry and makes a single-tile Detour mesh; null with `error` set when
/// nothing walkable comes out.
dtNavMesh* build_navmesh(const NavGeometry& geometry, const NavBuildSettings& settings, std::string& error);

}  // namespace platform
