#include <gtest/gtest.h>

#include "platform/core/instance.h"
#include "test_components.h"

using namespace platform;
using core_test::journal;
using core_test::Recorder;

namespace {

class Destruction : public ::testing::Test {
 protected:
  // The journal is shared by all the tests, while each test gets a fresh World, so lines from an
  // earlier test have to be dropped here.
  void SetUp() override { journal().clear(); }
  World world;
};

TEST_F(Destruction, ADestroyedObjectStaysReadableUntilTheEndOfTheFrame) {
  auto& victim = world.create_object("Victim");
  victim.transform().set_position({4, 0, 0});
  auto& killer = world.create_object("Killer").add<Recorder>();
  // Created after Killer because the test needs this step to run second. In the opposite order
  // destroying() would still be false when it is read.
  auto& reader = world.create_object("Reader").add<Recorder>();
  ObjectHandle handle(&victim);
  std::string read_back;
  killer.when_frame = [&](Recorder& r) { r.world().destroy(r.world().find("Victim")); };
  reader.when_frame = [&](Recorder&) {
    // Later in the same frame: marked, but still there.
    ASSERT_TRUE(handle);
    EXPECT_TRUE(handle->destroying());
    // The copied name also proves that this step ran: had it been skipped, read_back would stay
    // empty and the comparison after the frame would fail.
    read_back = handle->name();
  };
  world.frame(0.02f);
  EXPECT_EQ(read_back, "Victim");
  EXPECT_FALSE(handle) << "gone once the frame has ended";
  EXPECT_EQ(world.find("Victim"), nullptr);
}

TEST_F(Destruction, HandlesToObjectsTransformsAndComponentsReadAsNoneOnceGone) {
  auto& parent = world.create_object("Parent");
  auto& child = world.create_object("Child", &parent);
  auto& rec = child.add<Recorder>();
  ObjectHandle child_handle(&child);
  TransformHandle transform_handle(&child.transform());
  Handle<Recorder> component_handle(&rec);
  // A handle to the base type is made from the typed one, so the checks below also cover a
  // converted handle.
  Handle<Component> base_handle = component_handle;
  // Only the parent is named here. The child, its transform and its component have to go with it.
  world.destroy(&parent);
  EXPECT_TRUE(child_handle);
  world.frame(0.02f);
  EXPECT_FALSE(child_handle);
  EXPECT_FALSE(transform_handle);
  EXPECT_FALSE(component_handle);
  EXPECT_FALSE(base_handle);
  EXPECT_EQ(component_handle.get(), nullptr);
  EXPECT_EQ(journal().back(), "Child:destroyed");
}

TEST_F(Destruction, DestroyingOnlyAComponentKeepsItsObject) {
  auto& o = world.create_object("Canvas");
  auto& rec = o.add<Recorder>();
  Handle<Recorder> h(&rec);
  // This overload takes a component and leaves the object in the world, as the lookup of Canvas at
  // the end confirms.
  world.destroy(&rec);
  world.destroy(&rec);  // twice is harmless
  world.frame(0.02f);
  EXPECT_FALSE(h);
  EXPECT_EQ(o.get<Recorder>(), nullptr);
  EXPECT_EQ(world.find("Canvas"), &o);
}

TEST_F(Destruction, ADelayedDestroyWaitsForGameTime) {
  auto& o = world.create_object("Bullet");
  ObjectHandle h(&o);
  // The delay counts game time, so the object goes in the frame that brings the elapsed time to
  // 0.1 s.
  world.destroy(&o, 0.1f);
  for (int i = 0; i < 5; ++i) world.frame(0.02f);  // 0.1 s
  EXPECT_FALSE(h);
  auto& early = world.create_object("Early");
  ObjectHandle e(&early);
  world.destroy(&early, 0.1f);
  // Four frames make 0.08 s, short of the 0.1 s delay, so the handle must still be good. Together
  // with the five-frame case this pins the moment to one frame.
  for (int i = 0; i < 4; ++i) world.frame(0.02f);
  EXPECT_TRUE(e);
}

class Chain : public Component {
  // When this hook runs, B has not been marked by anyone. The end-of-frame pass therefore has to
  // pick up work that is added while it is already running.
  TILEFALL_COMPONENT(Chain)
  void on_destroyed() override { world().destroy(world().find("B")); }
};

TEST_F(Destruction, AHookThatDestroysMoreObjectsWhileDyingIsSafe) {
  auto& a = world.create_object("A").add<Recorder>();
  world.create_object("B").add<Recorder>();
  a.when_frame = [](Recorder& r) { r.world().destroy(&r.object()); };
  // B destroyed from A's destroyed hook: runs in the same end-of-frame pass.
  a.object().add<Chain>();
  world.frame(0.02f);
  // One frame must be enough for both. A pass that worked from a list fixed at its start would
  // leave B behind here.
  EXPECT_EQ(world.objects().size(), 0u);
}

// Registration that the game's scene controllers use.
class Controller : public Component {
  TILEFALL_COMPONENT(Controller)
 public:
  // Static, so it outlives the worlds and tests that use it. Tests that read it through get()
  // after loading scenes reset it first.
  static inline Instance<Controller> instance;
  bool registered = false;

 protected:
  // claim() reports whether this object took the slot. It gives false while another live
  // controller of the same world holds it, and the flag keeps that answer for the tests.
  void on_created() override { registered = instance.claim(this); }
};

TEST_F(Destruction, AnInstanceWhoseObjectIsGoneCountsAsNoneAcrossReloads) {
  Controller::instance.reset(world);
  world.register_scene("Battle", [](World& w) { w.create_object("Holder").add<Controller>(); });
  world.register_scene("Menu", [](World& w) { w.create_object("Menu"); });
  world.load_scene("Battle");
  Controller* first = Controller::instance.in(world);
  ASSERT_NE(first, nullptr);
  EXPECT_TRUE(first->registered);
  // A second copy in the same scene does not take over.
  auto& second = world.create_object("Second").add<Controller>();
  EXPECT_FALSE(second.registered);
  EXPECT_EQ(Controller::instance.in(world), first);

  world.load_scene("Menu");
  EXPECT_FALSE(Controller::instance.in(world));
  world.load_scene("Battle");
  ASSERT_TRUE(Controller::instance.in(world));
  EXPECT_TRUE(Controller::instance.in(world)->registered);
}

TEST_F(Destruction, ObjectsMarkedToSurviveKeepTheirInstanceAcrossSceneLoads) {
  Controller::instance.reset(world);
  world.register_scene("Main", [](World& w) {
    auto& p = w.create_object("Profile");
    p.add<Controller>();
    p.keep_across_scenes();
    w.create_object("Button");
  });
  world.register_scene("Battle", [](World& w) { w.create_object("Floor"); });
  world.load_scene("Main");
  Controller* profile = Controller::instance.in(world);
  world.load_scene("Battle");
  EXPECT_EQ(Controller::instance.in(world), profile);
  EXPECT_NE(world.find("Profile"), nullptr);
  EXPECT_EQ(world.find("Button"), nullptr);
  EXPECT_NE(world.find("Floor"), nullptr);
}

TEST_F(Destruction, ASceneLoadAskedForDuringAFrameHappensAtItsEnd) {
  world.register_scene("Main", [](World& w) { w.create_object("MenuRoot"); });
  auto& r = world.create_object("Button").add<Recorder>();
  bool still_here = false;
  r.when_frame = [&](Recorder& self) {
    // True here means only that the request was accepted. The swap waits, so the step that is
    // running keeps its own object until the frame ends.
    EXPECT_TRUE(self.world().load_scene("Main"));
    still_here = self.world().find("Button") != nullptr;
  };
  world.frame(0.02f);
  EXPECT_TRUE(still_here);
  EXPECT_EQ(world.find("Button"), nullptr);
  EXPECT_NE(world.find("MenuRoot"), nullptr);
  EXPECT_EQ(world.scene_name(), "Main");
  // A name that was never registered is refused through the return value.
  EXPECT_FALSE(world.load_scene("Nowhere"));
}

}  // namespace

namespace {
// Destroys another object from its own removal hook, as a marker that removes its arrow does.
struct TakesPartnerAlong : Component {
  TILEFALL_COMPONENT(TakesPartnerAlong)
 public:
  // A handle instead of a raw pointer, so that get() gives null if the partner went first.
  Handle<GameObject> partner;
  void on_destroyed() override { world().destroy(partner.get()); }
};
}  // namespace

TEST_F(Destruction, AnObjectDestroyedFromARemovalHookLeavesItsParentCleanly) {
  auto& holder = world.create_object("Holder");
  auto& arrow = world.create_object("Arrow", &holder);
  auto& owner = world.create_object("Owner");
  owner.add<TakesPartnerAlong>().partner = &arrow;
  Handle<GameObject> arrow_handle(&arrow);
  world.destroy(&owner);
  world.frame(0.02f);
  EXPECT_FALSE(arrow_handle);
  // Arrow goes while Holder stays, so Holder's child list has to lose the entry even though the
  // removal began in another object's hook.
  EXPECT_EQ(holder.child_count(), 0u) << "no dangling child left behind";
  // One more frame with Holder alive, which would run into a stale child entry if one had
  // remained.
  world.frame(0.02f);
}

// Remembers which controller its frame step saw.
class Reader : public Component {
  TILEFALL_COMPONENT(Reader)
 public:
  Controller* seen = nullptr;

 protected:
  void on_frame() override { seen = Controller::instance.in(world()); }
};

TEST(Instances, EachWorldKeepsItsOwnRegistrationWhileTheirFramesInterleave) {
  World a, b;
  Controller& in_a = a.create_object("Holder").add<Controller>();
  Controller& in_b = b.create_object("Holder").add<Controller>();
  EXPECT_TRUE(in_a.registered) << "b's controller must not block a's";
  EXPECT_TRUE(in_b.registered);
  EXPECT_EQ(Controller::instance.in(a), &in_a);
  EXPECT_EQ(Controller::instance.in(b), &in_b);

  // Code running inside a world's frame sees that world's controller.
  Reader& reader_a = a.create_object("Reader").add<Reader>();
  Reader& reader_b = b.create_object("Reader").add<Reader>();
  for (int i = 0; i < 3; ++i) {
    reader_a.seen = reader_b.seen = nullptr;
    a.frame(0.02f);
    EXPECT_EQ(reader_a.seen, &in_a);
    EXPECT_EQ(reader_b.seen, nullptr) << "b was not stepped";
    b.frame(0.02f);
    EXPECT_EQ(reader_b.seen, &in_b);
  }
  EXPECT_EQ(reader_a.seen, &in_a);
  EXPECT_EQ(reader_b.seen, &in_b);

  // A's controller going leaves b's registered.
  a.destroy(&in_a.object());
  a.frame(0.02f);
  EXPECT_EQ(Controller::instance.in(a), nullptr);
  EXPECT_EQ(Controller::instance.in(b), &in_b);
}

namespace {
// Steps a second world from inside its own frame (as a tool's preview might), then reads its
// world's controller.
class SteppingReader : public Component {
  TILEFALL_COMPONENT(SteppingReader)
 public:
  World* other = nullptr;
  Controller* seen = nullptr;

 protected:
  void on_frame() override {
    if (other) other->frame(0.02f);
    seen = Controller::instance.in(world());
  }
};
}  // namespace

TEST(Instances, AFrameThatStepsAnotherWorldStillReadsItsOwnController) {
  World a, b;
  Controller& in_a = a.create_object("Holder").add<Controller>();
  Controller& in_b = b.create_object("Holder").add<Controller>();
  Reader& reader_b = b.create_object("Reader").add<Reader>();
  SteppingReader& stepping = a.create_object("Stepping").add<SteppingReader>();
  stepping.other = &b;
  a.frame(0.02f);
  EXPECT_EQ(reader_b.seen, &in_b) << "the nested frame reads its own world";
  EXPECT_EQ(stepping.seen, &in_a) << "and the outer frame still reads a's after it";
  // A world that is gone takes its registration with it; the other keeps its own.
  {
    World gone;
    gone.create_object("Holder").add<Controller>();
    ASSERT_NE(Controller::instance.in(gone), nullptr);
  }
  EXPECT_EQ(Controller::instance.in(a), &in_a);
}

namespace {
// Removes another component of its own object from its removal hook, as a part that takes its
// helper along does.
struct TakesSiblingAlong : Component {
  TILEFALL_COMPONENT(TakesSiblingAlong)
 public:
  Handle<Component> sibling;
  // The sibling belongs to an object that is already being removed, so the same component is
  // reached twice: once through its owner and once through this call.
  void on_destroyed() override { world().destroy(sibling.get()); }
};
}  // namespace

TEST_F(Destruction, AComponentDestroyedFromItsOwnObjectsRemovalHookGoesWithTheObject) {
  auto& owner = world.create_object("Owner");
  auto& taker = owner.add<TakesSiblingAlong>();
  taker.sibling = &owner.add<Recorder>();
  Handle<GameObject> handle(&owner);
  world.destroy(&owner);
  world.frame(0.02f);
  EXPECT_FALSE(handle);
  // A second frame gives any removal still queued by the hook a chance to run after the owner is
  // gone.
  world.frame(0.02f);
  EXPECT_EQ(world.find("Owner"), nullptr);
}
