// The rings of a square grid of tiles, counted from the edge in: the shrink stages' tile sets.
#pragma once

#include <vector>

namespace arena {

/// How many rings a `side` x `side` grid has, the innermost one included: (side + 1) / 2, and
/// none for a grid with no tiles.
int TileRingCount(int side);

/// The tiles of ring `ring` of a `side` x `side` grid (ring 0 is the outer edge), as row-major
/// indices (row * side + column) in ascending order; empty for a ring the grid does not have.
/// The battle scene calls it once per shrink stage.
std::vector<int> TileRing(int side, int ring);

}  // namespace arena
