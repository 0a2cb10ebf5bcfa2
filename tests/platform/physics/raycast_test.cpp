#include <gtest/gtest.h>

#include <optional>
#include <random>
#include <string>
#include <vector>

#include "physics_scene.h"

namespace physics_test {
namespace {

// Three walls straight ahead of the origin, each on its own layer.
struct RayScene : Scene {
  // The walls stand in line, with front faces at 4.5, 9.5 and 14.5, so the mask and the distance
  // alone decide which one a ray reports.
  RayScene() {
    box("Near", {0, 0, 5}, {4, 4, 1}, "Default");
    box("Middle", {0, 0, 10}, {4, 4, 1}, "Bullet");
    box("Far", {0, 0, 15}, {4, 4, 1}, "ItemBox");
  }
};

TEST(Raycasts, StrikeOnlyTheMaskedLayersWithinTheDistanceAndReturnTheNearestHit) {
  RayScene s;
  s.frames(1);
  LayerNames& layers = s.world.layers();
  struct Case {
    LayerMask mask;
    float max_distance;
    const char* expected;  // null: nothing struck
    float distance;
  };
  // A limit of 14 ends just short of the far wall's face at 14.5, and 4 just short of the near one
  // at 4.5. No wall is on \"Water\", so that mask finds nothing.
  const Case cases[] = {
      {layers.mask({"Default"}), 100, "Near", 4.5f},
      {layers.mask({"Bullet"}), 100, "Middle", 9.5f},
      {layers.mask({"ItemBox"}), 100, "Far", 14.5f},
      {layers.mask({"ItemBox"}), 14, nullptr, 0},
      {layers.mask({"Bullet", "ItemBox"}), 100, "Middle", 9.5f},
      {LayerMask::all(), 100, "Near", 4.5f},
      {LayerMask::all(), 4, nullptr, 0},
      {layers.mask({"Water"}), 100, nullptr, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "mask " << c.mask.bits << " distance " << c.max_distance);
    auto hit = s.physics.raycast({0, 0, 0}, {0, 0, 1}, c.max_distance, c.mask);
    if (!c.expected) {
      EXPECT_FALSE(hit.has_value());
      continue;
    }
    ASSERT_TRUE(hit.has_value());
    EXPECT_EQ(hit->object->name(), c.expected);
    EXPECT_NEAR(hit->distance, c.distance, 1e-3);
    // The ray starts at z 0 and runs along +z with length 1, so the point's z equals the distance.
    EXPECT_NEAR(hit->point.z, c.distance, 1e-3);
    EXPECT_NEAR(hit->normal.z, -1.0f, 1e-3);
  }
}

TEST(Raycasts, StrikeNothingForAZeroDirectionOrDistance) {
  RayScene s;
  s.frames(1);
  EXPECT_FALSE(s.physics.raycast({0, 0, 0}, {0, 0, 0}, 100, LayerMask::all()));
  EXPECT_FALSE(s.physics.raycast({0, 0, 0}, {0, 0, 1}, 0, LayerMask::all()));
  EXPECT_FALSE(s.physics.raycast({0, 0, 0}, {0, 0, 1}, -5, LayerMask::all()));
}

TEST(Raycasts, SeeABoxColliderAddedAtRunTimeAndAMovedWallAtItsNewPlace) {
  Scene s;
  GameObject& tile = s.world.create_object("Tile");
  tile.transform().set_position({0, 0, 5});
  s.frames(1);
  EXPECT_FALSE(s.physics.raycast({0, 0, 0}, {0, 0, 1}, 100, LayerMask::all()));

  tile.add<BoxCollider>().set_size({2, 2, 2});
  // No frame runs between adding the collider and this ray, so the query itself has to notice it.
  // The face is at 5 - 1 = 4.
  auto hit = s.physics.raycast({0, 0, 0}, {0, 0, 1}, 100, LayerMask::all());
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object, &tile);
  EXPECT_NEAR(hit->distance, 4.0f, 1e-3);

  tile.transform().set_position({0, 0, 8});
  s.frames(1);
  hit = s.physics.raycast({0, 0, 0}, {0, 0, 1}, 100, LayerMask::all());
  ASSERT_TRUE(hit);
  EXPECT_NEAR(hit->distance, 7.0f, 1e-3);
}

TEST(Raycasts, SeeABodysFirstAndLaterCollidersAtTheirNewSizesOnceTheyAreResized) {
  Scene s;
  GameObject& wall = s.world.create_object("Wall");
  auto& body = wall.add<RigidBody>();
  // Keeps gravity from pulling the body and both child boxes out of the rays' way.
  body.set_is_kinematic(true);
  GameObject& first = s.world.create_object("First", &wall);
  first.transform().set_position({0, 0, 5});
  auto& first_box = first.add<BoxCollider>();
  first_box.set_size({2, 2, 2});
  GameObject& later = s.world.create_object("Later", &wall);
  later.transform().set_position({3, 0, 10});
  auto& later_box = later.add<BoxCollider>();
  later_box.set_size({1, 1, 1});
  // A box outside the wall's hierarchy, resized along with the other two for comparison. The three
  // stand at x 0, 3 and -3 without overlapping, so each ray can meet just one.
  GameObject& tile = s.box("Tile", {-3, 0, 5}, {2, 2, 2});
  s.frames(1);
  const auto distance = [&s](Vec3 from) {
    auto hit = s.physics.raycast(from, {0, 0, 1}, 100, LayerMask::all());
    return hit ? hit->distance : -1.0f;
  };
  EXPECT_NEAR(distance({0, 0, 0}), 4.0f, 1e-3);
  EXPECT_NEAR(distance({3, 0, 0}), 9.5f, 1e-3);
  EXPECT_NEAR(distance({-3, 0, 0}), 4.0f, 1e-3);

  // The new depths bring the faces to 5 - 2 = 3, 10 - 1.5 = 8.5 and 5 - 3 = 2.
  first_box.set_size({2, 2, 4});
  later_box.set_size({1, 1, 3});
  tile.get<BoxCollider>()->set_size({2, 2, 6});
  s.frames(1);
  EXPECT_NEAR(distance({0, 0, 0}), 3.0f, 1e-3);
  EXPECT_NEAR(distance({3, 0, 0}), 8.5f, 1e-3);
  EXPECT_NEAR(distance({-3, 0, 0}), 2.0f, 1e-3);
}

TEST(Raycasts, MissHiddenObjectsUntilTheyAreShownAgain) {
  RayScene s;
  s.frames(1);
  // Looked up while still shown; the pointer is kept to show the wall again later.
  GameObject* near = s.world.find("Near");
  near->set_shown(false);
  s.frames(1);
  auto hit = s.physics.raycast({0, 0, 0}, {0, 0, 1}, 100, LayerMask::all());
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object->name(), "Middle");

  near->set_shown(true);
  s.frames(1);
  hit = s.physics.raycast({0, 0, 0}, {0, 0, 1}, 100, LayerMask::all());
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object->name(), "Near");
}

TEST(Raycasts, FollowALayerChangeAtRunTime) {
  RayScene s;
  s.frames(1);
  s.world.find("Near")->set_layer("ItemBox");
  s.frames(1);
  auto hit = s.physics.raycast({0, 0, 0}, {0, 0, 1}, 100, s.world.layers().mask({"ItemBox"}));
  ASSERT_TRUE(hit);
  EXPECT_EQ(hit->object->name(), "Near");
  // The moved wall's face at 4.5 is well within 8, so a hit here would mean it was still on its
  // old layer.
  EXPECT_FALSE(s.physics.raycast({0, 0, 0}, {0, 0, 1}, 8, s.world.layers().mask({"Default"})));
}

}  // namespace

TEST(Raycasts, StrikeTheNearestOfACrowdAsIfEachBodyWereAskedAlone) {
  // Twenty-four bodies (one for each free layer) of every shape, some moving as shots do, each on
  // a layer of its own; seeded rays through the crowd. The nearest hit of all must be the nearest
  // of the hits of each body alone.
  Scene s;
  std::mt19937 rng(21);
  std::uniform_real_distribution<float> unit(-1, 1);
  constexpr int kBodies = 24;
  std::vector<GameObject*> bodies;
  for (int i = 0; i < kBodies; ++i) {
    const std::string layer = "L" + std::to_string(i);
    const Vec3 at{6 * unit(rng), 2 * unit(rng), 6 * unit(rng)};
    GameObject& o = s.world.create_object("Body" + std::to_string(i));
    o.set_layer(layer);
    o.transform().set_position(at);
    o.transform().set_rotation(Quat::euler(90 * unit(rng), 180 * unit(rng), 0));
    if (i % 3 == 0) o.add<BoxCollider>().set_size({0.2f + unit(rng) + 1, 0.5f, 1.5f + unit(rng)});
    else if (i % 3 == 1) o.add<SphereCollider>().set_radius(0.3f + 0.25f * (unit(rng) + 1));
    else o.add<CapsuleCollider>().set_radius(0.4f);
    if (i % 4 == 0) {
      auto& rb = o.add<RigidBody>();
      rb.set_is_kinematic(true);
      rb.set_use_gravity(false);
    }
    bodies.push_back(&o);
  }
  s.frames(1);
  int struck = 0;
  for (int r = 0; r < 400; ++r) {
    // Shots move their bodies between the steps, as volleys do: the rays see them where they are.
    if (r % 50 == 25)
      for (int i = 0; i < kBodies; i += 4) bodies[i]->transform().set_position(bodies[i]->transform().position() + Vec3{0.3f, 0, -0.2f});
    const Vec3 from{8 * unit(rng), 2 * unit(rng), 8 * unit(rng)};
    const Vec3 towards{4 * unit(rng), unit(rng), 4 * unit(rng)};  // into the crowd
    const Vec3 dir = (towards - from).normalized();
    const auto all = s.physics.raycast(from, dir, 20, LayerMask::all());
    std::optional<RayHit> best;
    for (int i = 0; i < kBodies; ++i) {
      const auto one = s.physics.raycast(from, dir, 20, s.world.layers().mask({"L" + std::to_string(i)}));
      if (one && (!best || one->distance < best->distance)) best = one;
    }
    ASSERT_EQ(all.has_value(), best.has_value()) << "ray " << r;
    if (!all) continue;
    ++struck;
    EXPECT_EQ(all->object, best->object) << "ray " << r;
    EXPECT_EQ(all->distance, best->distance) << "ray " << r;
  }
  EXPECT_GT(struck, 120) << "most rays strike something";
}

}  // namespace physics_test
