#include "platform/navigation/navmesh_cache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <memory>
#include <string>
#include <thread>
#include <vector>

namespace platform {
namespace {

struct MeshFree {
  void operator()(dtNavMesh* m) const { dtFreeNavMesh(m); }
};
using Mesh = std::unique_ptr<dtNavMesh, MeshFree>;

NavGeometry square(float half_side) {
  NavGeometry g;
  g.add_box({0, -0.5f, 0}, {half_side, 0, 0}, {0, 0.5f, 0}, {0, 0, half_side}, 45);
  return g;
}

// The loaded tile as Detour holds it, links included.
std::vector<unsigned char> tile_bytes(const dtNavMesh& mesh) {
  const dtMeshTile* tile = mesh.getTile(0);
  if (!tile || !tile->data) return {};
  return {tile->data, tile->data + tile->dataSize};
}

TEST(NavmeshCache, LoadsAStoredSurfaceWithTheBytesOfAFreshBuild) {
  NavMeshCache cache;
  std::string error;
  const NavMeshCache::Data first = cache.find_or_build(square(8), NavBuildSettings{}, error);
  const NavMeshCache::Data second = cache.find_or_build(square(8), NavBuildSettings{}, error);
  ASSERT_TRUE(first && second) << error;
  EXPECT_EQ(cache.builds(), 1u);
  EXPECT_EQ(cache.hits(), 1u);
  EXPECT_EQ(first, second);  // one stored copy

  Mesh fresh(build_navmesh(square(8), NavBuildSettings{}, error));
  Mesh cached(load_navmesh(*second));
  Mesh cached_again(load_navmesh(*second));
  ASSERT_TRUE(fresh && cached && cached_again);
  const std::vector<unsigned char> expected = tile_bytes(*fresh);
  ASSERT_FALSE(expected.empty());
  EXPECT_EQ(tile_bytes(*cached), expected);
  // Loading wrote links into its own copy, never into the stored bytes.
  EXPECT_EQ(tile_bytes(*cached_again), expected);
  EXPECT_EQ(*second, build_navmesh_data(square(8), NavBuildSettings{}, error));
}

TEST(NavmeshCache, BuildsAgainForAnyInputThatDiffersFromTheStoredOnes) {
  NavMeshCache cache;
  std::string error;
  const NavMeshCache::Data base = cache.find_or_build(square(8), NavBuildSettings{}, error);
  ASSERT_TRUE(base) << error;

  NavGeometry nudged = square(8);
  nudged.vertices[4] += 0.001f;
  NavGeometry negative_zero = square(8);
  for (float& v : negative_zero.vertices)
    if (v == 0) v = -0.0f;
  NavGeometry flagged = square(8);
  flagged.walkable[0] = 0;  // the top's first triangle
  NavGeometry rewound = square(8);
  std::swap(rewound.triangles[0], rewound.triangles[1]);
  NavBuildSettings finer;
  finer.cell_size = 0.25f;
  NavBuildSettings wider;
  wider.agent_radius = 0.6f;
  struct Case {
    const char* what;
    NavGeometry geometry;
    NavBuildSettings settings;
  };
  const Case cases[] = {
      {"a smaller floor", square(6), {}},     {"a vertex moved a little", nudged, {}},
      {"zeros of the other sign", negative_zero, {}}, {"a triangle not walkable", flagged, {}},
      {"a triangle wound the other way", rewound, {}}, {"a finer cell", square(8), finer},
      {"a wider agent", square(8), wider},
  };
  std::uint64_t builds = cache.builds();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const NavMeshCache::Data d = cache.find_or_build(c.geometry, c.settings, error);
    EXPECT_EQ(cache.builds(), ++builds);
    EXPECT_EQ(cache.hits(), 0u);
    EXPECT_NE(d, base);
    if (d) {
      EXPECT_EQ(*d, build_navmesh_data(c.geometry, c.settings, error));
    }
  }
  // The first floor is still there.
  EXPECT_EQ(cache.find_or_build(square(8), NavBuildSettings{}, error), base);
  EXPECT_EQ(cache.hits(), 1u);
}

TEST(NavmeshCache, ForgetsTheOldestSurfaceWhenFullAndStoresNoFailures) {
  NavMeshCache cache(2);
  std::string error;
  for (float side : {6.0f, 7.0f, 8.0f}) ASSERT_TRUE(cache.find_or_build(square(side), {}, error)) << error;
  ASSERT_EQ(cache.builds(), 3u);
  ASSERT_TRUE(cache.find_or_build(square(8), {}, error));
  ASSERT_TRUE(cache.find_or_build(square(7), {}, error));
  EXPECT_EQ(cache.hits(), 2u);
  ASSERT_TRUE(cache.find_or_build(square(6), {}, error));  // forgotten: built again
  EXPECT_EQ(cache.builds(), 4u);

  // Narrower than the agent once the edges are kept clear: nothing to store.
  EXPECT_FALSE(cache.find_or_build(square(0.3f), {}, error));
  EXPECT_FALSE(error.empty());
  EXPECT_FALSE(cache.find_or_build(square(0.3f), {}, error));
  EXPECT_EQ(cache.builds(), 6u);
  EXPECT_EQ(cache.find_or_build(NavGeometry{}, {}, error), nullptr);
}

TEST(NavmeshCache, GivesThreadsThatAskForTheSameFloorAtOnceTheSameBytes) {
  NavMeshCache cache;
  constexpr int kThreads = 4;
  std::vector<NavMeshCache::Data> got(kThreads);
  std::vector<std::thread> threads;
  for (int i = 0; i < kThreads; ++i)
    threads.emplace_back([&cache, &got, i] {
      std::string error;
      for (int round = 0; round < 3; ++round) got[i] = cache.find_or_build(square(6.0f + float(round)), {}, error);
    });
  for (std::thread& t : threads) t.join();
  std::string error;
  const std::vector<unsigned char> expected = build_navmesh_data(square(8), {}, error);
  for (const NavMeshCache::Data& d : got) {
    ASSERT_TRUE(d);
    EXPECT_EQ(*d, expected);
  }
  EXPECT_EQ(cache.hits() + cache.builds(), 3u * kThreads);
  EXPECT_GE(cache.builds(), 3u);
}

}  // namespace
}  // namespace platform
