// Private to platform/navigation: packed surfaces kept for the process, so that a floor seen
// before (a stage of the arena, every battle alike) is not run through Recast again.
#pragma once

#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "platform/navigation/navigation_system.h"
#include "platform/navigation/navmesh_build.h"

namespace platform {

/// Packed Detour tile data keyed by the exact geometry and settings it was built from. Entries
/// never change once stored and the store is guarded by a mutex, so worlds on threads share it.
class NavMeshCache {
 public:
  /// Packed tile bytes, shared by every surface made from them.
  using Data = std::shared_ptr<const std::vector<unsigned char>>;

  /// Keeps at most `capacity` surfaces, forgetting the oldest first.
  explicit NavMeshCache(std::size_t capacity = 32);

  /// The cache that every world's navigation shares.
  static NavMeshCache& shared();

  /// The packed tile for this input: stored bytes when the geometry and settings match a stored
  /// entry exactly (bit for bit), else a fresh build that is then stored; null with `error` set
  /// when nothing walkable comes out (failures are not stored).
  Data find_or_build(const NavGeometry& geometry, const NavBuildSettings& settings, std::string& error);

  /// How many calls were answered from the store, for tests and tools.
  std::uint64_t hits() const;
  /// How many calls ran Recast, for tests and tools.
  std::uint64_t builds() const;

 private:
  struct Entry {
    std::uint64_t hash = 0;
    NavGeometry geometry;
    NavBuildSettings settings;
    Data data;
  };

  Data find(std::uint64_t hash, const NavGeometry& geometry, const NavBuildSettings& settings) const;

  std::size_t capacity_;
  mutable std::mutex mutex_;
  std::deque<Entry> entries_;  // oldest first
  std::uint64_t hits_ = 0;
  std::uint64_t builds_ = 0;
};

}  // namespace platform
