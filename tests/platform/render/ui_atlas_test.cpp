// Where the interface's images go in the atlas: layer sizes, filling, growing, pushing out the
// image asked for longest ago, sending again after that, and images that stay out.
#include "platform/render/ui_atlas.h"

#include <gtest/gtest.h>

#include <set>
#include <utility>

using platform::render::UiAtlas;
using platform::render::UiAtlasSlot;

namespace {

// An atlas whose arrays hold at most `layers` layers.
UiAtlas small_atlas(int layers, int max_side = 2048) {
  UiAtlas::Limits limits;
  limits.max_side = max_side;
  limits.max_layers = layers;
  return UiAtlas(limits);
}

}  // namespace

TEST(UiAtlas, AnImageGoesIntoTheSmallestPowerOfTwoLayerThatLeavesRoomForItsCopiedEdge) {
  struct Case {
    int width, height, layer_width, layer_height;
  } cases[] = {
      {64, 64, 64, 64},        // a power of two fills its layer: clamping to the layer's edge is the image's
      {1024, 1024, 1024, 1024},  // a whole page of glyphs
      {50, 50, 64, 64},        // room for the copied column and row
      {63, 65, 64, 128},
      {16, 11, 64, 64},        // small images share the smallest layers
      {1, 1, 64, 64},
      {300, 40, 512, 64},
      {128, 128, 128, 128},
      {2048, 3, 2048, 64},
      {2049, 4, 0, 0},         // too wide for any layer
      {0, 10, 0, 0},           // empty
  };
  const UiAtlas atlas;
  for (const Case& c : cases) {
    const UiAtlas::Size s = atlas.layer_size(c.width, c.height);
    EXPECT_EQ(std::make_pair(s.width, s.height), std::make_pair(c.layer_width, c.layer_height))
        << c.width << " x " << c.height;
  }
}

TEST(UiAtlas, ImagesOfOneLayerSizeFillOneArrayOneLayerEachAndAreSentOnce) {
  UiAtlas atlas;
  atlas.begin_frame();
  std::set<int> layers;
  for (int id = 0; id < 5; ++id) {
    const UiAtlasSlot s = atlas.place(id, 50 + id, 40, 1);
    EXPECT_EQ(s.array, 0);
    EXPECT_TRUE(s.upload);
    layers.insert(s.layer);
  }
  EXPECT_EQ(layers.size(), 5u) << "each image has a layer of its own";
  ASSERT_EQ(atlas.arrays().size(), 1u);
  EXPECT_GE(atlas.arrays()[0].capacity, 5);
  const UiAtlasSlot flag = atlas.place(9, 16, 11, 1);
  EXPECT_EQ(flag.array, 0) << "a small image shares the smallest layers";
  const UiAtlasSlot label = atlas.place(10, 100, 20, 1);
  EXPECT_EQ(label.array, 1) << "another layer size makes another array";

  atlas.begin_frame();
  const UiAtlasSlot again = atlas.place(3, 53, 40, 1);
  EXPECT_FALSE(again.upload) << "the layer still holds these pixels";
  EXPECT_FALSE(again.grown);
  const UiAtlasSlot changed = atlas.place(3, 53, 40, 2);
  EXPECT_TRUE(changed.upload) << "a new version is sent again";
  EXPECT_EQ(changed.layer, again.layer);
}

TEST(UiAtlas, AFullArrayGrowsByDoublingUntilItsLimitAndSaysSoOnce) {
  UiAtlas atlas = small_atlas(4);
  atlas.begin_frame();
  int grown = 0;
  for (int id = 0; id < 4; ++id) grown += atlas.place(id, 32, 32, 1).grown ? 1 : 0;
  EXPECT_EQ(grown, 3) << "capacity 1, 2, then 4";
  EXPECT_EQ(atlas.arrays()[0].capacity, 4);
  EXPECT_EQ(atlas.arrays()[0].limit, 4);
  EXPECT_EQ(atlas.evictions(), 0);
}

TEST(UiAtlas, AnArrayOfBigLayersGrowsOneLayerAtATime) {
  UiAtlas atlas;
  atlas.begin_frame();
  for (int id = 0; id < 3; ++id) {
    const UiAtlasSlot s = atlas.place(id, 1024, 1024, 1);
    EXPECT_TRUE(s.grown);
    EXPECT_EQ(atlas.arrays()[0].capacity, id + 1) << "no 4 MB layer is made before it is needed";
  }
}

TEST(UiAtlas, AtItsLimitAnArrayPushesOutTheImageAskedForLongestAgoWhichIsSentAgainWhenNextAsked) {
  UiAtlas atlas = small_atlas(2);
  atlas.begin_frame();
  const int layer_a = atlas.place(1, 20, 20, 7).layer;
  atlas.begin_frame();
  atlas.place(2, 20, 20, 7);
  atlas.begin_frame();
  const UiAtlasSlot c = atlas.place(3, 20, 20, 7);
  EXPECT_EQ(c.layer, layer_a) << "image 1 was asked for longest ago";
  EXPECT_TRUE(c.upload);
  EXPECT_FALSE(c.grown);
  EXPECT_EQ(atlas.evictions(), 1);
  EXPECT_EQ(atlas.arrays()[0].owner[static_cast<std::size_t>(layer_a)], 3);

  atlas.begin_frame();
  const UiAtlasSlot back = atlas.place(1, 20, 20, 7);
  EXPECT_GE(back.array, 0);
  EXPECT_TRUE(back.upload) << "the pushed-out image's pixels are sent again, though its version is the same";
  EXPECT_EQ(atlas.evictions(), 2) << "this time image 2 made room";
  EXPECT_EQ(atlas.place(3, 20, 20, 7).upload, false) << "image 3 kept its layer";
}

TEST(UiAtlas, ImagesAskedForInThisFrameAreNeverPushedOutAndOneThatFindsNoRoomIsLeftOut) {
  UiAtlas atlas = small_atlas(2);
  atlas.begin_frame();
  const UiAtlasSlot a = atlas.place(1, 20, 20, 1), b = atlas.place(2, 20, 20, 1);
  const UiAtlasSlot c = atlas.place(3, 20, 20, 1);
  EXPECT_EQ(c.array, -1) << "both layers are drawn in this frame";
  EXPECT_EQ(atlas.left_out(), 1);
  EXPECT_EQ(atlas.place(1, 20, 20, 1).layer, a.layer);
  EXPECT_EQ(atlas.place(2, 20, 20, 1).layer, b.layer);
  EXPECT_FALSE(atlas.place(1, 20, 20, 1).upload);
  const UiAtlasSlot other_size = atlas.place(4, 100, 20, 1);
  EXPECT_GE(other_size.array, 0) << "another array has room";
}

TEST(UiAtlas, AnImageTooBigForAnyLayerIsLeftOutClearlyAndTheRestStillFit) {
  UiAtlas atlas = small_atlas(8, 256);
  atlas.begin_frame();
  const UiAtlasSlot big = atlas.place(1, 300, 10, 1);
  EXPECT_EQ(big.array, -1);
  EXPECT_FALSE(big.upload);
  EXPECT_EQ(atlas.left_out(), 1);
  EXPECT_TRUE(atlas.arrays().empty()) << "no array is made for it";
  EXPECT_GE(atlas.place(2, 256, 256, 1).array, 0) << "the largest layer still takes the largest image";
}

TEST(UiAtlas, AResizedImageMovesToItsNewSizeAndFreesItsOldLayer) {
  UiAtlas atlas;
  atlas.begin_frame();
  const UiAtlasSlot small = atlas.place(5, 20, 20, 1);
  const UiAtlasSlot wide = atlas.place(5, 200, 20, 2);
  EXPECT_NE(wide.array, small.array);
  EXPECT_TRUE(wide.upload);
  EXPECT_EQ(atlas.arrays()[static_cast<std::size_t>(small.array)].owner[static_cast<std::size_t>(small.layer)], -1);
  EXPECT_EQ(atlas.place(6, 20, 20, 1).layer, small.layer) << "the freed layer is taken first";
}

TEST(UiAtlas, ArraysOfBigLayersAreCappedByTheirStorage) {
  UiAtlas::Limits limits;
  limits.max_array_bytes = 3u * 1024 * 1024 * 4;  // three 1024 x 1024 layers
  UiAtlas atlas(limits);
  atlas.begin_frame();
  atlas.place(1, 1024, 1024, 1);
  EXPECT_EQ(atlas.arrays()[0].limit, 3);
  atlas.place(2, 16, 16, 1);
  EXPECT_EQ(atlas.arrays()[1].limit, 256) << "small layers stop at the layer count";
}

TEST(UiAtlas, ClearForgetsEveryImageSoEachIsSentAgain) {
  UiAtlas atlas;
  atlas.begin_frame();
  atlas.place(1, 20, 20, 1);
  atlas.clear();
  EXPECT_TRUE(atlas.arrays().empty());
  atlas.begin_frame();
  const UiAtlasSlot s = atlas.place(1, 20, 20, 1);
  EXPECT_TRUE(s.upload);
  EXPECT_TRUE(s.grown);
}
