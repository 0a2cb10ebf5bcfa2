// Changes to bodies reach the simulation at the next step, and only changed bodies are looked at.
#include <gtest/gtest.h>

#include <functional>

#include "physics_scene.h"

namespace physics_test {
namespace {

// A floor of static tiles that nobody touches, under whatever a test adds.
struct FloorScene : Scene {
  static constexpr int kTiles = 100;
  FloorScene() {
    GameObject& floor = world.create_object("Floor");
    for (int i = 0; i < kTiles; ++i) {
      GameObject& tile = world.create_object("Tile", &floor);
      // The remainder picks the column along x and the quotient the row along z, so tile 37 stands
      // at x 5, z -3. Tiles 2 wide with centres from -9 to 9 join into one sheet from -10 to 10.
      // Their tops lie at y -20, too deep for a body to land on during a test's few frames.
      tile.transform().set_position({float(i % 10) * 2 - 9, -20.5f, float(i / 10) * 2 - 9});
      tile.add<BoxCollider>().set_size({2, 1, 2});
    }
  }

  // How far along +z from the origin the nearest body on `layer` is, or -1 for none.
  float wall_distance(std::string_view layer = "Default") {
    auto hit = physics.raycast({0, 0, 0}, {0, 0, 1}, 100, world.layers().mask({std::string(layer)}));
    // A hit cannot lie at a negative distance, so -1 is never mistaken for a wall.
    return hit ? hit->distance : -1;
  }
  // A body floating at `position` that gravity does not pull.
  RigidBody& floating(Vec3 position) {
    GameObject& o = ball("Floater", position);
    RigidBody& body = *o.get<RigidBody>();
    // Otherwise the ball would pick up speed during the settling frames, and the rows that compare
    // velocities would not start from rest.
    body.set_use_gravity(false);
    return body;
  }
};

// Moves its object to a place put off until someone reads the pose, as the animation does.
struct PutOffMove final : DeferredPose {
  Vec3 to{};
  // Runs only once the pose is asked for, so `to` has to be filled in before the move is handed to
  // a transform.
  void settle(Transform& t) override { t.set_position(to); }
};

// Each row gets its own scene, settles, is changed between two frames and is read one step later.
// The expected values differ from those before the change, so a change the step misses fails its
// row.
TEST(BodyChanges, EachKindOfChangeTakesEffectAtTheNextStep) {
  struct Case {
    const char* what;
    // Builds the subject; the scene runs a few frames after it.
    std::function<void(FloorScene&)> set_up;
    std::function<void(FloorScene&)> change;
    // Reads the outcome one frame after the change.
    std::function<void(FloorScene&)> check;
  };
  // A collider without a RigidBody. The front face is at 5 - 0.5 = 4.5, the distance a missed
  // change would leave.
  auto wall = [](FloorScene& s) { s.box("Wall", {0, 0, 5}, {4, 4, 1}); };
  auto wall_box = [](FloorScene& s) { return s.world.find("Wall")->get<BoxCollider>(); };
  // Expected distances are the centre minus half the depth. The first row deepens the box to 3,
  // giving 5 - 1.5 = 3.5; the second shifts its centre by -2, giving 5 - 2 - 0.5 = 2.5.
  const Case cases[] = {
      {"a box's size", wall, [&](FloorScene& s) { wall_box(s)->set_size({4, 4, 3}); },
       [](FloorScene& s) { EXPECT_NEAR(s.wall_distance(), 3.5f, 1e-3); }},
      {"a collider's centre", wall, [&](FloorScene& s) { wall_box(s)->set_center({0, 0, -2}); },
       [](FloorScene& s) { EXPECT_NEAR(s.wall_distance(), 2.5f, 1e-3); }},
      {"a sphere's radius",
       [](FloorScene& s) {
         GameObject& o = s.world.create_object("Wall");
         o.transform().set_position({0, 0, 5});
         // The near side starts at 4.5, and radius 2 brings it to 5 - 2 = 3.
         o.add<SphereCollider>().set_radius(0.5f);
       },
       [](FloorScene& s) { s.world.find("Wall")->get<SphereCollider>()->set_radius(2); },
       [](FloorScene& s) { EXPECT_NEAR(s.wall_distance(), 3.0f, 1e-3); }},
      {"a capsule's radius and height",
       [](FloorScene& s) {
         // Above the ray until it grows down to it.
         GameObject& o = s.world.create_object("Wall");
         o.transform().set_position({0, 3, 5});
         o.add<CapsuleCollider>();
       },
       [](FloorScene& s) {
         auto* capsule = s.world.find("Wall")->get<CapsuleCollider>();
         capsule->set_radius(1);
         // Height 8 reaches at least 4 down from the centre at y 3, past the ray at y 0, and
         // radius 1 puts the surface there at 5 - 1 = 4. The ray needs both values to be right.
         capsule->set_height(8);
       },
       [](FloorScene& s) { EXPECT_NEAR(s.wall_distance(), 4.0f, 1e-3); }},
      {"a trigger flag: a resting ball falls through",
       [](FloorScene& s) {
         s.box("Ledge", {0, 5, 0}, {4, 1, 4});
         // The ledge's top is at 5.5, so a ball of radius 0.5 starts exactly at rest on it. Once
         // the ledge is a trigger, one step of free fall gives about -9.81 * 0.02 = -0.196, beyond
         // the -0.15 limit.
         s.ball("Ball", {0, 6, 0});
       },
       [](FloorScene& s) { s.world.find("Ledge")->get<BoxCollider>()->set_is_trigger(true); },
       [](FloorScene& s) { EXPECT_LT(s.world.find("Ball")->get<RigidBody>()->velocity().y, -0.15f); }},
      {"a mass", [](FloorScene& s) { s.floating({0, 3, 0}); },
       [](FloorScene& s) { s.world.find("Floater")->get<RigidBody>()->set_mass(4); },
       [](FloorScene& s) {
         RigidBody& body = *s.world.find("Floater")->get<RigidBody>();
         // An impulse changes velocity by impulse over mass, here 4 / 4 = 1. The velocity is read
         // without another frame, so it must show the impulse at once.
         body.add_impulse({4, 0, 0});
         EXPECT_NEAR(body.velocity().x, 1.0f, 1e-4);
       }},
      {"gravity switched on", [](FloorScene& s) { s.floating({0, 3, 0}); },
       [](FloorScene& s) { s.world.find("Floater")->get<RigidBody>()->set_use_gravity(true); },
       [](FloorScene& s) { EXPECT_NEAR(s.world.find("Floater")->get<RigidBody>()->velocity().y, -9.81f * kStep, 1e-3); }},
      {"kinematic: gravity no longer moves it", [](FloorScene& s) { s.ball("Ball", {0, 3, 0}); },
       [](FloorScene& s) { s.world.find("Ball")->get<RigidBody>()->set_is_kinematic(true); },
       [](FloorScene& s) {
         // The height is taken after the step that made the body kinematic, so whatever it fell
         // before then does not count. From here it must not move at all, hence the exact
         // comparison.
         const float y = s.world.find("Ball")->transform().position().y;
         s.frames(1);
         EXPECT_EQ(s.world.find("Ball")->transform().position().y, y);
       }},
      {"rotation locks stop a spin",
       [](FloorScene& s) { s.floating({0, 3, 0}).set_angular_velocity({0, 5, 0}); },
       [](FloorScene& s) { s.world.find("Floater")->get<RigidBody>()->set_freeze_rotation({false, true, false}); },
       [](FloorScene& s) { EXPECT_EQ(s.world.find("Floater")->get<RigidBody>()->angular_velocity().y, 0.0f); }},
      {"linear damping slows it",
       [](FloorScene& s) { s.floating({0, 3, 0}).set_velocity({10, 0, 0}); },
       [](FloorScene& s) { s.world.find("Floater")->get<RigidBody>()->set_linear_damping(0.99f); },
       [](FloorScene& s) { EXPECT_LT(s.world.find("Floater")->get<RigidBody>()->velocity().x, 9.5f); }},
      {"angular damping slows a spin",
       [](FloorScene& s) { s.floating({0, 3, 0}).set_angular_velocity({0, 5, 0}); },
       [](FloorScene& s) { s.world.find("Floater")->get<RigidBody>()->set_angular_damping(0.99f); },
       [](FloorScene& s) { EXPECT_LT(s.world.find("Floater")->get<RigidBody>()->angular_velocity().y, 4.8f); }},
      {"a move", wall, [](FloorScene& s) { s.world.find("Wall")->transform().set_position({0, 0, 8}); },
       [](FloorScene& s) { EXPECT_NEAR(s.wall_distance(), 7.5f, 1e-3); }},
      {"a parent's move",
       [](FloorScene& s) {
         GameObject& holder = s.world.create_object("Holder");
         GameObject& o = s.world.create_object("Wall", &holder);
         // Only the holder is moved later, and the wall's own local position stays 5. Its body
         // must still follow to 3 + 5 = 8, with the front face at 7.5.
         o.transform().set_position({0, 0, 5});
         o.add<BoxCollider>().set_size({4, 4, 1});
       },
       [](FloorScene& s) { s.world.find("Holder")->transform().set_position({0, 0, 3}); },
       [](FloorScene& s) { EXPECT_NEAR(s.wall_distance(), 7.5f, 1e-3); }},
      {"a pose put off until it is read",
       [](FloorScene& s) { s.box("Wall", {0, 0, 5}, {4, 4, 1}); },
       [](FloorScene& s) {
         // The transform is handed a pointer that is used after this lambda has returned, so the
         // object has to outlive the call.
         static PutOffMove move;
         move.to = {0, 0, 9};
         s.world.find("Wall")->transform().defer_pose(&move);
       },
       [](FloorScene& s) {
         // Checked before the ray is cast, so that it is the step, and not the query, that is
         // shown to have settled the pose.
         EXPECT_EQ(s.world.find("Wall")->transform().deferred_pose(), nullptr);
         EXPECT_NEAR(s.wall_distance(), 8.5f, 1e-3);
       }},
      {"a layer", wall, [](FloorScene& s) { s.world.find("Wall")->set_layer("Bullet"); },
       [](FloorScene& s) {
         // The body must leave the old layer as well as join the new one; being found on both
         // would be wrong.
         EXPECT_EQ(s.wall_distance("Default"), -1);
         EXPECT_NEAR(s.wall_distance("Bullet"), 4.5f, 1e-3);
       }},
      {"a scale", wall, [](FloorScene& s) { s.world.find("Wall")->transform().set_local_scale({1, 1, 3}); },
       [](FloorScene& s) { EXPECT_NEAR(s.wall_distance(), 3.5f, 1e-3); }},
      {"a change made before the body exists", [](FloorScene&) {},
       [](FloorScene& s) {
         GameObject& o = s.box("Wall", {0, 0, 5}, {4, 4, 1});
         o.get<BoxCollider>()->set_size({4, 4, 5});
         // Both changes must count: 6 - 2.5 = 3.5. The box as created would give 4.5, the new size
         // alone 2.5 and the move alone 5.5.
         o.transform().set_position({0, 0, 6});
       },
       [](FloorScene& s) { EXPECT_NEAR(s.wall_distance(), 3.5f, 1e-3); }},
      {"a destroy after a change", wall,
       [&](FloorScene& s) {
         wall_box(s)->set_size({4, 4, 3});
         s.world.find("Wall")->transform().set_position({0, 0, 4});
         // The size and position changes are still pending here, and the next step must cope with
         // their body being gone.
         s.world.destroy(s.world.find("Wall"));
       },
       [](FloorScene& s) { EXPECT_EQ(s.wall_distance(), -1); }},
      {"a collider destroyed after a change", wall,
       [&](FloorScene& s) {
         wall_box(s)->set_size({4, 4, 3});
         s.world.find("Wall")->set_layer("Bullet");
         // The object itself lives on without a collider. Both layers are searched afterwards,
         // because a layer change was pending too.
         s.world.destroy(wall_box(s));
       },
       [](FloorScene& s) {
         EXPECT_EQ(s.wall_distance("Default"), -1);
         EXPECT_EQ(s.wall_distance("Bullet"), -1);
       }},
      {"a change, then hidden before the step", wall,
       [&](FloorScene& s) {
         wall_box(s)->set_size({4, 4, 3});
         s.world.find("Wall")->set_shown(false);
         EXPECT_EQ(s.wall_distance(), -1);  // a ray between frames sees it gone at once
       },
       [](FloorScene& s) {
         EXPECT_EQ(s.wall_distance(), -1);
         s.world.find("Wall", true)->set_shown(true);
         s.frames(1);
         // The depth of 3 written just before hiding must survive it; the original depth would
         // read 4.5.
         EXPECT_NEAR(s.wall_distance(), 3.5f, 1e-3);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    FloorScene s;
    c.set_up(s);
    // Lets the set-up take effect first, so that the change is the only news for the step that
    // follows.
    s.frames(3);
    c.change(s);
    s.frames(1);
    c.check(s);
    s.frames(2);  // and nothing left over goes wrong later
  }
}

TEST(BodyChanges, ABodyNobodyTouchedIsNotLookedAt) {
  FloorScene s;
  GameObject& wall = s.box("Wall", {0, 0, 5}, {4, 4, 1});
  s.frames(2);
  // The tiles and the wall have one body each; the \"Floor\" parent has no collider and adds none.
  ASSERT_EQ(s.physics.body_count(), std::size_t(FloorScene::kTiles + 1));

  // Nothing changes: no body is looked at, however many steps.
  std::uint64_t before = s.physics.bodies_checked();
  s.frames(20);
  EXPECT_EQ(s.physics.bodies_checked(), before);

  // One body moved each frame: one body looked at each step, not the floor.
  for (int i = 0; i < 10; ++i) {
    wall.transform().set_position({0, 0, 5.0f + float(i)});
    s.frames(1);
  }
  EXPECT_EQ(s.physics.bodies_checked(), before + 10);
  // The last move, with i at 9, put the centre at 14, so the face is at 14 - 0.5.
  EXPECT_NEAR(s.wall_distance(), 13.5f, 1e-3);

  // A shape written to its old value, and many writes in one frame, still cost one look each.
  before = s.physics.bodies_checked();
  wall.get<BoxCollider>()->set_size({4, 4, 1});
  wall.get<BoxCollider>()->set_size({4, 4, 1});
  wall.transform().set_position({0, 0, 14});
  s.frames(1);
  // The exact count checks two things: writing an equal value still registers, and three writes to
  // one body are merged into a single look.
  EXPECT_EQ(s.physics.bodies_checked(), before + 1);

  // A moving body is looked at after each step that moved it, and only it.
  GameObject& faller = s.ball("Faller", {0, 5, 0});
  // Keeps the work of adding the new body out of the count that starts below.
  s.frames(1);
  before = s.physics.bodies_checked();
  s.frames(10);
  EXPECT_EQ(s.physics.bodies_checked(), before + 10);
  // Eleven steps of falling take it down about 0.26, well past the 0.1 asked for and far above the
  // floor.
  EXPECT_LT(faller.transform().position().y, 4.9f);
}

}  // namespace
}  // namespace physics_test
