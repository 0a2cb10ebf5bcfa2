/*
 * Checks the functions that split a square grid into nested rings, first against written-out lists
 * and then by counting over sides 1 to 14. Tiles are numbered row by row from 0, so tile t lies in
 * row t / side and column t % side.
 */
#include <gtest/gtest.h>

#include <vector>

#include "arena/tile_rings.h"

using arena::TileRing;
using arena::TileRingCount;

TEST(TileRings, AGridHasOneRingPerTwoTilesOfItsSideRoundedUp) {
  const struct {
    int side;
    int rings;
  } cases[] = {{-1, 0}, {0, 0}, {1, 1}, {2, 1}, {3, 2}, {4, 2}, {5, 3}, {14, 7}};
  for (const auto& c : cases) EXPECT_EQ(TileRingCount(c.side), c.rings) << "side " << c.side;
}

// In a grid of side 5, ring 1 spans rows and columns 1 to 3 without their middle: 6, 7, 8, then 11
// and 13, then 16, 17, 18.
TEST(TileRings, EachRingHoldsTheTilesAtItsDistanceFromTheEdgeInRowOrder) {
  const struct {
    int side;
    int ring;
    std::vector<int> tiles;
  } cases[] = {
      {1, 0, {0}},
      {2, 0, {0, 1, 2, 3}},
      {3, 0, {0, 1, 2, 3, 5, 6, 7, 8}},
      {3, 1, {4}},
      {4, 0, {0, 1, 2, 3, 4, 7, 8, 11, 12, 13, 14, 15}},
      {4, 1, {5, 6, 9, 10}},
      {5, 1, {6, 7, 8, 11, 13, 16, 17, 18}},
      {5, 2, {12}},
      // Rings the grid does not have are empty.
      {3, 2, {}},
      {4, -1, {}},
      {0, 0, {}},
  };
  for (const auto& c : cases) EXPECT_EQ(TileRing(c.side, c.ring), c.tiles) << "side " << c.side << " ring " << c.ring;
}

TEST(TileRings, TheRingsOfAGridTakeEveryTileOnceFromTheOutsideIn) {
  for (int side = 1; side <= 14; ++side) {
    // A -1 marks a tile not yet taken, which reveals both repeats and gaps.
    std::vector<int> ring_of(static_cast<std::size_t>(side * side), -1);
    for (int ring = 0; ring < TileRingCount(side); ++ring) {
      const std::vector<int> tiles = TileRing(side, ring);
      // A full ring is the edge of a square 2 * ring tiles smaller; the middle of an odd grid is one tile.
      const int inner = side - 2 * ring;
      // Side 5, ring 1 gives inner = 3 and 4 * 2 = 8 tiles; at ring 2 inner is 1, where the
      // formula would give 0.
      EXPECT_EQ(tiles.size(), static_cast<std::size_t>(inner == 1 ? 1 : 4 * (inner - 1))) << side << " " << ring;
      for (int t : tiles) {
        ASSERT_GE(t, 0);
        ASSERT_LT(t, side * side);
        EXPECT_EQ(ring_of[static_cast<std::size_t>(t)], -1) << "tile " << t << " of side " << side << " in two rings";
        ring_of[static_cast<std::size_t>(t)] = ring;
      }
    }
    for (std::size_t t = 0; t < ring_of.size(); ++t) EXPECT_NE(ring_of[t], -1) << "tile " << t << " of side " << side;
  }
}
