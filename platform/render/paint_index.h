// Where the paint surfaces are, so that a splat asks only the surfaces it may reach.
//
// A uniform grid over the ground plane (x and z) of the surfaces' world bounds. It is brought up
// to date lazily, at the first query after anything in the world moved, a surface was shown or
// added, or a frame went by; a query gives its surfaces back in the order they were added.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/core/handle.h"
#include "platform/core/math.h"
#include "platform/render/mesh.h"

namespace platform {
class GameObject;
class World;
}  // namespace platform

namespace platform::render {

class PaintSurface;

/// A grid of the paint surfaces of one world, by their world bounds.
class PaintIndex {
 public:
  /// Adds a surface after every surface added before it; called when the surface is first shown.
  void add(PaintSurface& surface);
  /// Asks for the next query to look at every surface again, as when one comes back into view.
  void touch() { stale_ = true; }
  /// Puts into `out` (emptied first) every live, active surface whose world bounds may overlap
  /// lo..hi, in the order they were added.
  void query(World& world, Vec3 lo, Vec3 hi, std::vector<PaintSurface*>& out);
  /// The number of queries so far (for benchmarks).
  std::uint64_t queries() const { return queries_; }
  /// The number of surfaces the queries gave back so far (for benchmarks).
  std::uint64_t found() const { return found_; }

 private:
  struct Entry {
    Handle<PaintSurface> surface;
    bool placed = false;       // in the cells below (or, with no finite bounds, everywhere)
    bool everywhere = false;   // bounds that are not finite: in every query
    std::uint64_t version = 0;  // of the transform when it was placed
    const GameObject* parent = nullptr;
    MeshKind kind = MeshKind::Box;
    Vec3 lo, hi;  // its world bounds when placed
    int x0 = 0, z0 = 0, x1 = -1, z1 = -1;  // the cells it covers, both ends included
    std::uint64_t seen = 0;  // the query that last gave it back
  };
  void refresh(World& world);
  void rebuild();
  void place(std::uint32_t slot);
  void unplace(std::uint32_t slot);
  int cell_x(float x) const;
  int cell_z(float z) const;

  std::vector<Entry> entries_;  // in the order the surfaces were added
  std::vector<std::vector<std::uint32_t>> cells_;  // slots of entries_, row by row of z
  std::vector<std::uint32_t> everywhere_;
  std::vector<std::uint32_t> scratch_;
  int nx_ = 0, nz_ = 0;
  float lo_x_ = 0, lo_z_ = 0, cell_w_ = 1, cell_d_ = 1;
  bool stale_ = true;
  bool grid_made_ = false;
  std::uint64_t moves_seen_ = 0, frame_seen_ = 0;
  std::uint64_t queries_ = 0, found_ = 0;
};

}  // namespace platform::render
