/*
 * Runs ItemBox in a bare World, one frame at a time, to pin down how it draws a kind, spins and
 * leaves the arena. The tests share a builder that hangs three hidden models on a box, and then
 * read the outcome from the box's fields and transform. Where the draw matters, the random stream
 * is seeded before the box exists, so each result repeats.
 */
#include <gtest/gtest.h>

#include <array>

#include "arena/item_box.h"
#include "platform/core/world.h"

using namespace platform;

namespace {

// A box with its three kind models, all hidden, as the template keeps them.
ItemBox& MakeBox(World& world, float speed) {
  auto& root = world.create_object("Box");
  auto& box = root.add<ItemBox>();
  box.ItemRotateSpeed = speed;
  // The order counts: the position in ItemPacks is compared with the number of itemState.
  for (const char* name : {"Speed", "Multi", "Heal"}) {
    auto& model = world.create_object(name, &root);
    model.set_shown(false);
    box.ItemPacks.emplace_back(&model);
  }
  return box;
}

}  // namespace

TEST(ItemBox, ShowsOnlyTheModelOfTheKindItDrew) {
  std::array<int, 3> seen{};
  for (std::uint64_t seed = 1; seed <= 60; ++seed) {
    World world;
    world.random().reseed(seed);
    ItemBox& box = MakeBox(world, 0);
    world.frame(0.02f);
    const int kind = static_cast<int>(box.itemState);
    ASSERT_GE(kind, 0);
    ASSERT_LT(kind, 3);
    ++seen[kind];
    for (int i = 0; i < 3; ++i) EXPECT_EQ(box.ItemPacks[i]->shown_self(), i == kind) << "seed " << seed;
  }
  // An even draw gives about 20 of each kind in 60 seeds, so more than 5 leaves wide room.
  for (int n : seen) EXPECT_GT(n, 5) << "every kind turns up";
}

TEST(ItemBox, SpinsAboutItsOwnVerticalAxisByFrameTimeTimesSpeed) {
  World world;
  ItemBox& box = MakeBox(world, 90);
  box.transform().set_euler_angles({30, 0, 0});  // tilted: local y is not world y
  const Vec3 up_before = box.transform().up();
  for (int i = 0; i < 10; ++i) world.frame(0.05f);  // 0.5 s at 90 degrees a second
  // The turn stands on the right, so it is about the box's own axis: 90 * 0.5 = 45 degrees.
  const Quat expected = Quat::euler(30, 0, 0) * Quat::angle_axis(45, Vec3::up());
  EXPECT_LT(angle_between(box.transform().rotation(), expected), 0.01f);
  EXPECT_LT(distance(box.transform().up(), up_before), 1e-4f) << "the own vertical axis stays put";
}

TEST(ItemBox, WithMissingModelsStillDrawsAKindAndDoesNotCrash) {
  World world;
  auto& box = world.create_object("Bare").add<ItemBox>();
  world.frame(0.02f);
  EXPECT_GE(static_cast<int>(box.itemState), 0);
  EXPECT_LT(static_cast<int>(box.itemState), 3);
}

TEST(ItemBox, ThatHasFallenBelowTheArenaIsRemoved) {
  World world;
  ItemBox& box = MakeBox(world, 90);
  Handle<GameObject> handle(&box.object());
  struct Case { float y; bool kept; };
  // The removing case comes last, because `box` must not be used once its object is gone.
  for (Case c : {Case{5, true}, Case{box.FallLimit + 0.5f, true}, Case{box.FallLimit - 0.5f, false}}) {
    box.transform().set_position({0, c.y, 0});
    world.frame(0.02f);
    EXPECT_EQ(static_cast<bool>(handle), c.kept) << "height " << c.y;
  }
}
