#include "arena/tile_rings.h"

#include <algorithm>

namespace arena {

int TileRingCount(int side) { return side > 0 ? (side + 1) / 2 : 0; }

std::vector<int> TileRing(int side, int ring) {
  std::vector<int> tiles;
  if (ring < 0 || ring >= TileRingCount(side)) return tiles;
  for (int row = 0; row < side; ++row)
    for (int column = 0; column < side; ++column)
      // A tile's ring is its distance to the nearest edge.
      if (std::min({row, column, side - 1 - row, side - 1 - column}) == ring) tiles.push_back(row * side + column);
  return tiles;
}

}  // namespace arena
