/*
 * Lights a beacon over a falling box and checks that its shaft and mark show, sit and stand as
 * they should until the box rests. make_falling_box builds the scene in a World, the tests move
 * the box, and a frame has to run before the results are read, because the frame brings the beacon
 * up to date.
 */
#include <gtest/gtest.h>

#include "platform/render/beacon.h"
#include "scene_fixture.h"

using namespace tilefall_test;

namespace {

// A box that spins as it falls, with its beacon's shaft and mark as children.
struct FallingBox {
  GameObject& box;
  GameObject& shaft;
  GameObject& mark;
  Beacon& beacon;
};

// The references returned point into the given World, so they are good just as long as it lives.
// Each test height is judged against the ground at 0.02 and the rest height of 0.5 set here.
FallingBox make_falling_box(World& world) {
  GameObject& box = world.create_object("Box");
  box.add<MeshRenderer>(MeshKind::Box);
  GameObject& shaft = world.create_object("Shaft", &box);
  shaft.transform().set_local_scale({0.1f, 1, 0.1f});
  shaft.add<MeshRenderer>(MeshKind::Cylinder);
  GameObject& mark = world.create_object("Mark", &box);
  mark.transform().set_local_scale({1, 0.01f, 1});
  mark.add<MeshRenderer>(MeshKind::Cylinder);
  auto& beacon = box.add<Beacon>();
  beacon.shaft = &shaft;
  beacon.mark = &mark;
  beacon.ground_height = 0.02f;
  beacon.rest_height = 0.5f;
  return {box, shaft, mark, beacon};
}

}  // namespace

TEST(Beacon, ShowsAShaftToTheGroundAndAMarkUnderAFallingObjectUntilItRests) {
  World world;
  FallingBox b = make_falling_box(world);
  struct Case {
    float height;
    bool lit;
  };
  // Falling, settling just above its rest height, resting, and knocked up into the air again.
  for (const Case c : {Case{5, true}, Case{2.5f, true}, Case{0.52f, false}, Case{0.5f, false}, Case{3, true}}) {
    b.box.transform().set_position({2, c.height, -3});
    b.box.transform().rotate({0, 35, 0}, Space::Self);
    world.frame(0.02f);
    // The case at 0.52 must be unlit although it is 0.02 above the rest height, so the beacon
    // needs some tolerance there.
    EXPECT_EQ(b.beacon.lit(), c.lit) << "height " << c.height;
    EXPECT_EQ(b.shaft.shown_in_hierarchy(), c.lit) << "height " << c.height;
    EXPECT_EQ(b.mark.shown_in_hierarchy(), c.lit) << "height " << c.height;
    if (!c.lit) continue;
    // The shaft, 2 units tall unscaled, stands upright from the ground up to the box.
    const Transform& shaft = b.shaft.transform();
    // Scale y is half the shaft's length. For a box at 5 the shaft's centre is at 2.51 and its
    // scale 2.49, which puts the foot at 0.02 and the top at 5.
    EXPECT_NEAR(shaft.position().y - shaft.lossy_scale().y, 0.02f, 1e-4f) << "its foot";
    EXPECT_NEAR(shaft.position().y + shaft.lossy_scale().y, c.height, 1e-4f) << "its top";
    EXPECT_NEAR(shaft.position().x, 2, 1e-4f);
    EXPECT_NEAR(shaft.position().z, -3, 1e-4f);
    EXPECT_NEAR(shaft.lossy_scale().x, 0.1f, 1e-4f) << "as wide as it was made";
    EXPECT_LT(distance(shaft.up(), Vec3::up()), 1e-4f) << "upright however the box has spun";
    const Vec3 mark = b.mark.transform().position();
    EXPECT_NEAR(mark.x, 2, 1e-4f);
    EXPECT_NEAR(mark.y, 0.02f, 1e-4f);
    EXPECT_NEAR(mark.z, -3, 1e-4f);
    EXPECT_LT(distance(b.mark.transform().up(), Vec3::up()), 1e-4f) << "lying flat";
  }
}

TEST(Beacon, WithoutAShaftOrAMarkStillKeepsTheOtherAndOutlivesThemSafely) {
  World world;
  FallingBox b = make_falling_box(world);
  b.box.transform().set_position({0, 4, 0});
  world.destroy(&b.shaft);
  world.frame(0.02f);
  EXPECT_TRUE(b.mark.shown_in_hierarchy());
  world.destroy(&b.mark);
  world.frame(0.02f);
  // With both parts gone, coming down to the rest height must still turn the beacon off.
  b.box.transform().set_position({0, 0.5f, 0});
  world.frame(0.02f);
  EXPECT_FALSE(b.beacon.lit());
}
