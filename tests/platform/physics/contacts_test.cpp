#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "physics_scene.h"

namespace physics_test {
namespace {

// A floor with two balls dropped just above it, so that both land in the same step.
struct LandingScene : Scene {
  GameObject& floor = box("Floor", {0, -0.5f, 0}, {20, 1, 20});
  GameObject& left = ball("Left", {-3, 0.52f, 0});
  GameObject& right = ball("Right", {3, 0.52f, 0});
  ContactRecorder& floor_ears = floor.add<ContactRecorder>();
  ContactRecorder& left_ears = left.add<ContactRecorder>();
  ContactRecorder& right_ears = right.add<ContactRecorder>();
};

TEST(Contacts, ReachBothSidesOnceWhenTheyBeginAndBeforeTheFrameSteps) {
  LandingScene s;
  s.frames(120);  // two seconds: the balls land and stay resting on the floor

  ASSERT_EQ(s.floor_ears.heard->size(), 2u);
  ASSERT_EQ(s.left_ears.heard->size(), 1u);
  ASSERT_EQ(s.right_ears.heard->size(), 1u);
  EXPECT_EQ((*s.left_ears.heard)[0].other_name, "Floor");
  EXPECT_EQ((*s.right_ears.heard)[0].other_name, "Floor");
  std::vector<std::string> floor_heard{(*s.floor_ears.heard)[0].other_name, (*s.floor_ears.heard)[1].other_name};
  std::sort(floor_heard.begin(), floor_heard.end());
  EXPECT_EQ(floor_heard, (std::vector<std::string>{"Left", "Right"}));
  for (auto* ears : {&s.floor_ears, &s.left_ears, &s.right_ears})
    for (const auto& h : *ears->heard) {
      EXPECT_TRUE(h.before_frame_step);
      EXPECT_LT(h.frame, 10u);  // they land within the first few steps
    }
}

TEST(Contacts, BeginAgainAfterTheBodiesPartedAndTouchedOnceMore) {
  LandingScene s;
  s.frames(20);
  ASSERT_EQ(s.left_ears.heard->size(), 1u);
  s.left.get<RigidBody>()->set_velocity({0, 4, 0});
  s.frames(120);
  EXPECT_EQ(s.left_ears.heard->size(), 2u);
  EXPECT_EQ(s.right_ears.heard->size(), 1u);
}

TEST(Contacts, StayReadableWhenAnEarlierHandlerDestroyedTheOtherSide) {
  LandingScene s;
  // Each ball destroys the floor it lands on: the second ball hears of a floor that is
  // already on its way out in the same step.
  s.left.add<Smasher>();
  s.right.add<Smasher>();
  auto left_heard = s.left_ears.heard, right_heard = s.right_ears.heard;
  s.frames(30);

  ASSERT_EQ(left_heard->size(), 1u);
  ASSERT_EQ(right_heard->size(), 1u);
  EXPECT_EQ((*left_heard)[0].other_name, "Floor");
  EXPECT_EQ((*right_heard)[0].other_name, "Floor");
  EXPECT_EQ((*left_heard)[0].frame, (*right_heard)[0].frame);
  // After the end of that frame the floor is gone: handles read as none, its body has left
  // the simulation and the balls fall.
  EXPECT_FALSE((*left_heard)[0].other);
  EXPECT_EQ(s.world.find("Floor"), nullptr);
  EXPECT_EQ(s.physics.body_count(), 2u);
  EXPECT_LT(s.left.transform().position().y, 0.0f);
}

TEST(Contacts, FollowTheLayerMatrix) {
  struct Case {
    const char* layer;
    bool bullets_touch_bullets;
    std::size_t expected;
  };
  const Case cases[] = {
      {"Bullet", true, 1},
      {"Bullet", false, 0},
      {"Default", false, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.layer << " " << c.bullets_touch_bullets);
    Scene s;
    const int bullet = s.world.layers().id("Bullet");
    s.physics.set_layers_collide(bullet, bullet, c.bullets_touch_bullets);
    EXPECT_EQ(s.physics.layers_collide(bullet, bullet), c.bullets_touch_bullets);
    GameObject& a = s.ball("A", {0, 0, 0}, 0.5f, c.layer);
    s.ball("B", {0.8f, 0, 0}, 0.5f, c.layer);
    auto& ears = a.add<ContactRecorder>();
    s.frames(2);
    EXPECT_EQ(ears.heard->size(), c.expected);
  }
}

// A kinematic body moved by its transform, as the game's bullets are.
TEST(Contacts, ComeFromAKinematicBodyMovedByItsTransformIntoADynamicOne) {
  Scene s;
  s.physics.set_gravity({0, 0, 0});
  GameObject& target = s.ball("Target", {0, 0, 5});
  auto& target_ears = target.add<ContactRecorder>();
  GameObject& shot = s.ball("PlayerBullet", {0, 0, 0}, 0.1f, "Bullet");
  shot.get<RigidBody>()->set_is_kinematic(true);
  auto& shot_ears = shot.add<ContactRecorder>();
  // A static wall that the shot passes through: kinematic and static bodies do not touch.
  s.box("Wall", {0, 0, 2}, {4, 4, 0.2f});
  for (int i = 0; i < 50 && target_ears.heard->empty(); ++i) {
    shot.transform().set_position(shot.transform().position() + Vec3{0, 0, 0.2f});
    s.frames(1);
  }
  ASSERT_EQ(target_ears.heard->size(), 1u);
  EXPECT_EQ((*target_ears.heard)[0].other_name, "PlayerBullet");
  EXPECT_EQ((*target_ears.heard)[0].other_layer, s.world.layers().find("Bullet"));
  ASSERT_EQ(shot_ears.heard->size(), 1u);
  EXPECT_EQ((*shot_ears.heard)[0].other_name, "Target");
}

// Puts a small kinematic trigger ball where it is told, from its own frame step, as a volley
// spawns a bullet.
class ShotSpawner : public Component {
  TILEFALL_COMPONENT(ShotSpawner)
 public:
  Vec3 at{};
  ObjectHandle shot;
  std::shared_ptr<std::vector<ContactRecorder::Heard>> shot_heard;

 protected:
  void on_frame() override {
    if (shot_heard) return;
    GameObject& o = world().create_object("Shot");
    o.set_layer("Bullet");
    o.transform().set_position(at);
    auto& body = o.add<RigidBody>();
    body.set_is_kinematic(true);
    body.set_use_gravity(false);
    auto& sphere = o.add<SphereCollider>();
    sphere.set_radius(0.2f);
    sphere.set_is_trigger(true);
    shot_heard = o.add<ContactRecorder>().heard;
    shot = ObjectHandle(&o);
  }
};

TEST(Contacts, BeginOnceForAKinematicBodyPutInsideAnotherEvenIfItGoesBeforeTheNextStep) {
  enum class Then { MovedOff, Destroyed, Stays };
  struct Case {
    const char* name;
    Vec3 at;
    Then then;
    std::size_t expected;
  };
  const Case cases[] = {
      {"inside, moved off before a step", {0, 1, 0.3f}, Then::MovedOff, 1},
      {"inside, destroyed before a step", {0, 1, 0.3f}, Then::Destroyed, 1},
      {"inside, stays for many steps", {0, 1, 0.3f}, Then::Stays, 1},
      {"overlapping the edge, moved off", {0, 1, 0.6f}, Then::MovedOff, 1},
      {"clear of it", {0, 1, 1.0f}, Then::MovedOff, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Scene s;
    s.physics.set_gravity({0, 0, 0});
    // A combatant's body: a capsule standing on its feet, static as a walking agent's is.
    GameObject& target = s.world.create_object("Target");
    auto& capsule = target.add<CapsuleCollider>();
    capsule.set_center({0, 0.9f, 0});
    capsule.set_radius(0.45f);
    capsule.set_height(1.8f);
    auto& target_ears = target.add<ContactRecorder>();
    s.frames(2);
    auto& spawner = s.world.create_object("Volley").add<ShotSpawner>();
    spawner.at = c.at;
    for (int i = 0; i < 3 && !spawner.shot_heard; ++i) s.frames(1);
    ASSERT_TRUE(spawner.shot_heard);
    GameObject* shot = spawner.shot.get();
    ASSERT_NE(shot, nullptr);
    // Half a step: no physics step runs in this frame, as happens with frames shorter than a step.
    if (c.then == Then::MovedOff) shot->transform().set_position({0, 1, 5});
    if (c.then == Then::Destroyed) s.world.destroy(shot);
    s.world.frame(kStep / 2);
    s.frames(20);
    EXPECT_EQ(target_ears.heard->size(), c.expected);
    EXPECT_EQ(spawner.shot_heard->size(), c.expected);
    if (c.expected && target_ears.heard->size() == c.expected && spawner.shot_heard->size() == c.expected) {
      EXPECT_EQ((*target_ears.heard)[0].other_name, "Shot");
      EXPECT_EQ((*spawner.shot_heard)[0].other_name, "Target");
    }
  }
}

}  // namespace
}  // namespace physics_test

namespace physics_test {
namespace {

// Asks for a call a little after its shot is gone, as a bullet's contact asks for its own end.
class LateCall : public Component {
  TILEFALL_COMPONENT(LateCall)
 public:
  std::shared_ptr<int> calls;

 protected:
  void on_first_frame() override {
    invoke("Late", 0.3f, [c = calls] { ++*c; });
  }
};

// One shot a frame from a moving muzzle: a kinematic trigger ball that flies a few frames
// through a wall, a rolling ball and a standing capsule, and is destroyed at the end of its
// flight; some shots are boxes. What both sides of every contact heard, in order.
struct Volleys {
  Scene s;
  std::vector<std::string> heard;  // "frame: hearer <- other"
  std::vector<ObjectHandle> gone;  // handles to shots already destroyed
  std::map<std::string, std::uint64_t> gone_at;  // the frame each shot was destroyed in
  std::shared_ptr<int> late_calls = std::make_shared<int>(0);

  explicit Volleys(bool keep) {
    s.physics.set_keeps_removed_parts(keep);
    s.physics.set_gravity({0, 0, 0});
    s.box("Wall", {0, 0, 3}, {6, 4, 0.2f});
    GameObject& ball = s.ball("Ball", {0.5f, 0, 5});
    ball.get<RigidBody>()->set_velocity({-0.3f, 0, 0});
    listen(ball);
    GameObject& post = s.world.create_object("Post");
    post.transform().set_position({-1, 0, 4});
    post.add<CapsuleCollider>().set_radius(0.4f);
    listen(post);
  }
  void listen(GameObject& o) {
    auto& r = o.add<ContactRecorder>();
    log_of(r, o.name());
  }
  void log_of(ContactRecorder& r, std::string name) {
    r.heard->reserve(64);
    recorders.push_back({r.heard, std::move(name)});
  }
  void play(int frames) {
    std::vector<std::pair<ObjectHandle, int>> flying;
    for (int f = 0; f < frames; ++f) {
      if (f < frames - 10) {
        GameObject& shot = s.world.create_object("Shot" + std::to_string(f));
        shot.set_layer("Bullet");
        shot.transform().set_position({std::sin(0.37f * static_cast<float>(f)) * 2, 0, 0});
        auto& body = shot.add<RigidBody>();
        body.set_is_kinematic(true);
        body.set_use_gravity(false);
        Collider& c = f % 5 == 4 ? static_cast<Collider&>(shot.add<BoxCollider>())
                                 : static_cast<Collider&>(shot.add<SphereCollider>());
        if (auto* box = dynamic_cast<BoxCollider*>(&c)) box->set_size({0.3f, 0.3f, 0.3f});
        if (auto* sphere = dynamic_cast<SphereCollider*>(&c)) sphere->set_radius(0.2f + 0.01f * static_cast<float>(f % 3));
        // The balls pass through as bullets do; the boxes are solid and shove the ball.
        c.set_is_trigger(f % 5 != 4);
        listen(shot);
        shot.add<LateCall>().calls = late_calls;
        flying.emplace_back(ObjectHandle(&shot), 0);
      }
      for (auto& [h, age] : flying) {
        GameObject* o = h.get();
        if (!o) continue;
        o->transform().set_position(o->transform().position() + Vec3{0, 0, 0.9f});
        if (++age == 8) {
          gone_at[o->name()] = s.world.time().frame();
          s.world.destroy(o);
          gone.push_back(h);
        }
      }
      s.frames(1);
    }
  }
  std::vector<std::string> all_heard() const {
    std::vector<std::string> out;
    for (const auto& [log, name] : recorders)
      for (const auto& h : *log) out.push_back(std::to_string(h.frame) + ": " + name + " <- " + h.other_name);
    return out;
  }
  std::vector<std::pair<std::shared_ptr<std::vector<ContactRecorder::Heard>>, std::string>> recorders;
};

}  // namespace

TEST(Contacts, ShotsMadeInTheMemoryOfRemovedOnesTouchAsNewOnesWould) {
  Volleys kept(true), fresh(false);
  kept.play(120);
  fresh.play(120);
  EXPECT_GT(kept.s.physics.parts_reused(), 200u) << "bodies and shapes came from those removed";
  EXPECT_EQ(fresh.s.physics.parts_reused(), 0u);
  const std::vector<std::string> heard = kept.all_heard();
  EXPECT_GT(heard.size(), 100u) << "the shots hit the wall, the ball and the post";
  EXPECT_EQ(heard, fresh.all_heard());
  const Vec3 a = kept.s.world.find("Ball")->transform().position();
  const Vec3 b = fresh.s.world.find("Ball")->transform().position();
  EXPECT_TRUE(a.x == b.x && a.y == b.y && a.z == b.z) << "the ball was pushed the same, to the bit";
  EXPECT_EQ(kept.s.physics.body_count(), fresh.s.physics.body_count());
  // A removed shot stays gone, though its body's memory lives on in another: its handles read as
  // none, it hears nothing after it went, and the call it asked for never comes.
  ASSERT_GT(kept.gone.size(), 100u);
  for (const ObjectHandle& h : kept.gone) EXPECT_FALSE(h.get());
  for (const auto& [log, name] : kept.recorders) {
    const auto it = kept.gone_at.find(name);
    if (it == kept.gone_at.end()) continue;
    for (const auto& h : *log) EXPECT_LE(h.frame, it->second) << name << " heard " << h.other_name << " once gone";
  }
  EXPECT_EQ(*kept.late_calls, 0);
  EXPECT_EQ(*fresh.late_calls, 0);
}

}  // namespace physics_test
