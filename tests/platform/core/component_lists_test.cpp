// The world's per-type lists of components, kept as components come and go, and walks over them.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "test_components.h"

using namespace platform;
using core_test::journal;
using core_test::lines_with;
using core_test::Recorder;

namespace {

// Shape and Round carry no behaviour; they exist to give the lists a base type and a type derived
// from it.
class Shape : public Component {
  TILEFALL_COMPONENT(Shape)
};
class Round : public Shape {
  TILEFALL_COMPONENT(Round)
};

// Collects object names in the order of the walk. An object with two Recorders would be named
// twice.
std::vector<std::string> walked_names(World& w) {
  std::vector<std::string> out;
  w.for_each_component<Recorder>([&](Recorder& r) { out.push_back(r.object().name()); });
  return out;
}

class ComponentLists : public ::testing::Test {
 protected:
  // The journal is shared by the tests, so lines from an earlier one are dropped before they can
  // be counted here.
  void SetUp() override { journal().clear(); }
  World world;
};

TEST_F(ComponentLists, AWalkVisitsEveryComponentOfTheTypeAndItsDerivedTypes) {
  auto& a = world.create_object("A");
  auto& b = world.create_object("B");
  a.add<Recorder>();
  b.add<Shape>();
  auto& round = a.add<Round>();
  b.add<Recorder>();
  EXPECT_EQ(walked_names(world), (std::vector<std::string>{"A", "B"}));
  std::vector<Shape*> shapes;
  world.for_each_component<Shape>([&](Shape& s) { shapes.push_back(&s); });
  ASSERT_EQ(shapes.size(), 2u);
  EXPECT_NE(std::find(shapes.begin(), shapes.end(), &round), shapes.end()) << "a Round is a Shape";
  EXPECT_EQ(world.component_count<Round>(), 1u);
  // The Shape on B and the Round on A: counting a base type includes its derived types.
  EXPECT_EQ(world.component_count<Shape>(), 2u);
}

// Destroying marks at once but removes later, which is what lets a walk go on while its callback
// destroys things.
TEST_F(ComponentLists, WhatAWalkDestroysStaysListedUntilTheEndOfTheFrame) {
  for (const char* name : {"A", "B", "C"}) world.create_object(name).add<Recorder>();
  auto& driver = world.create_object("Driver").add<Recorder>("driver");
  std::vector<std::string> seen;
  driver.when_frame = [&](Recorder& self) {
    // The walk with its destroy calls is made in the first frame only.
    if (self.frames != 1) return;
    World& w = self.world();
    w.for_each_component<Recorder>([&](Recorder& r) {
      // Destroying the next one while standing on this one: it is still visited, marked.
      if (r.object().name() == "A") w.destroy(w.find("B"));
      // Destroys the component and not its object, so C is seen without the "(going)" mark that B
      // gets.
      if (r.object().name() == "C") w.destroy(&r);
      seen.push_back(r.object().name() + (r.object().destroying() ? "(going)" : ""));
    });
  };
  world.frame(0.02f);
  EXPECT_EQ(seen, (std::vector<std::string>{"A", "B(going)", "C", "Driver"}));
  EXPECT_EQ(walked_names(world), (std::vector<std::string>{"A", "Driver"}))
      << "B's object and C's component are gone from the lists once the frame has ended";
  EXPECT_NE(world.find("C"), nullptr) << "only C's component went, not its object";
}

TEST_F(ComponentLists, ComponentsAttachedDuringAWalkAreVisitedToo) {
  world.create_object("A").add<Recorder>();
  std::vector<std::string> seen;
  int spawned = 0;
  // The limit of 40 is what ends this walk: new components are visited as well, so a callback that
  // always added one would never finish. One original and 40 new ones make 41 visits, the last to
  // N39.
  world.for_each_component<Recorder>([&](Recorder& r) {
    seen.push_back(r.object().name());
    // Enough new ones to move the list while it is walked.
    if (spawned < 40) world.create_object("N" + std::to_string(spawned++)).add<Recorder>();
  });
  EXPECT_EQ(seen.size(), 41u);
  EXPECT_EQ(seen.back(), "N39");
  EXPECT_EQ(world.component_count<Recorder>(), 41u);
}

// The lookup goes by when the objects were created, not by when their components were attached,
// and passes over hidden objects and those being destroyed.
TEST_F(ComponentLists, FindComponentFollowsTheObjectsCreationOrder) {
  auto& first = world.create_object("First");
  auto& second = world.create_object("Second");
  auto& hidden = world.create_object("Hidden");
  hidden.set_shown(false);
  // Attached in the other order: creation order of the objects still decides.
  auto& on_hidden = hidden.add<Recorder>();
  auto& on_second = second.add<Recorder>();
  auto& on_first = first.add<Recorder>("a");
  first.add<Recorder>("b");
  (void)on_hidden;
  EXPECT_EQ(world.find_component<Recorder>(), &on_first) << "the first of the earliest object's";
  // The object is skipped from this call on, before a frame has removed it; the lookup after the
  // frame must give the same answer.
  world.destroy(&first);
  EXPECT_EQ(world.find_component<Recorder>(), &on_second) << "an object being destroyed is skipped";
  world.frame(0.02f);
  EXPECT_EQ(world.find_component<Recorder>(), &on_second);
  second.set_shown(false);
  EXPECT_EQ(world.find_component<Recorder>(), nullptr) << "hidden objects are skipped";
}

// The destroy calls come in the order c, a2, C-child, b, yet the hooks run as a2, b, c, c-child.
// Code in a removal hook can therefore rely on an order that does not depend on who called destroy
// first.
TEST_F(ComponentLists, RemovalHooksRunInCreationOrderWhateverTheOrderOfDestroyCalls) {
  auto& a = world.create_object("A");
  a.add<Recorder>("a1");
  auto& a2 = a.add<Recorder>("a2");
  auto& b = world.create_object("B");
  b.add<Recorder>("b");
  auto& c = world.create_object("C");
  c.add<Recorder>("c");
  world.create_object("C-child", &c).add<Recorder>("c-child");
  world.frame(0.02f);
  // Forgets what the setup and the first frame wrote, leaving just the removals to compare.
  journal().clear();
  world.destroy(&c);
  world.destroy(&a2);
  world.destroy(c.child(0));  // already going with its parent: listed once
  world.destroy(&b);
  world.frame(0.02f);
  EXPECT_EQ(lines_with("destroyed"), (std::vector<std::string>{"a2:destroyed", "b:destroyed", "c:destroyed", "c-child:destroyed"}))
      << "components that go on their own first, then objects in creation order";
  // Five Recorders were attached and four are gone; a1 stays, because only its neighbour a2 was
  // destroyed.
  EXPECT_EQ(world.component_count<Recorder>(), 1u);
}

}  // namespace

namespace {
// Has no steps of its own: the world learns so from its first frame and physics step.
class Still : public Component {
  TILEFALL_COMPONENT(Still)
};
}  // namespace

TEST_F(ComponentLists, ComponentsWithoutStepsDropOutAndTheOthersKeepSteppingInAttachmentOrder) {
  auto& a = world.create_object("A");
  // The Still components sit before and between the Recorders, so taking them out of the stepping
  // lists must not disturb the order of those left.
  a.add<Still>();
  auto& first = a.add<Recorder>("first");
  world.create_object("B").add<Still>();
  auto& second = world.create_object("C").add<Recorder>("second");
  // The step runs every frame, so without this flag it would attach another Recorder each time.
  bool added = false;
  second.when_frame = [&](Recorder& r) {
    if (added) return;
    added = true;
    // Attached in the middle of the frame steps: it steps from the next frame on, after the others.
    r.object().add<Recorder>("third");
  };
  for (int i = 0; i < 4; ++i) world.frame(0.02f);
  std::vector<std::string> frames = lines_with("frame");
  // Guards the end() - 3 below, which needs at least three lines to be valid.
  ASSERT_GE(frames.size(), 6u);
  // The last three lines belong to the fourth frame. By then "third", attached during the first,
  // has its place after the two older ones.
  EXPECT_EQ(std::vector<std::string>(frames.end() - 3, frames.end()),
            (std::vector<std::string>{"first:frame", "second:frame", "third:frame"}));
  EXPECT_EQ(first.frames, 4);
  // Equal counts above zero show that dropping the Still components cost neither Recorder its
  // physics steps.
  EXPECT_EQ(second.physics_steps, first.physics_steps);
  EXPECT_GT(first.physics_steps, 0);
}

namespace {
// Destroys the object "B" from its own object's removal hook.
class TakesB : public Component {
  TILEFALL_COMPONENT(TakesB)
 protected:
  void on_destroyed() override { world().destroy(world().find("B")); }
};
}  // namespace

TEST_F(ComponentLists, RemovalLeavesNoTraceWhereverTheGoingStandInTheLists) {
  // Old objects with components attached long after them, new ones, and a removal hook that
  // marks an older object while the round is under way: after the frame, every walk, every step
  // list and the object list hold exactly what stays, in their order.
  struct Case {
    const char* what;
    std::vector<std::string> destroyed;    // objects destroyed outright
    std::vector<std::string> lone;         // objects whose late Recorder alone is destroyed
    std::vector<std::string> walked_after; // the Recorders left, in attachment order
  };
  const Case cases[] = {
      {"the newest object", {"E"}, {}, {"A", "B", "C", "D", "A", "C"}},
      {"an old object with a late component", {"A"}, {}, {"B", "C", "D", "E", "C"}},
      {"a late component alone", {}, {"A"}, {"A", "B", "C", "D", "E", "C"}},
      {"a new object whose hook takes an older one", {"D"}, {}, {"A", "C", "E", "A", "C"}},
      {"old and new at once", {"B", "E"}, {"C"}, {"A", "C", "D", "A"}},
  };
  for (const Case& c : cases) {
    World w;
    for (const char* name : {"A", "B", "C", "D", "E"}) w.create_object(name).add<Recorder>();
    // Late components, attached after every object: they sit at the end of the lists.
    w.find("A")->add<Recorder>("A-late");
    w.find("C")->add<Recorder>("C-late");
    w.frame(0.02f);
    // D's removal takes B with it, an object older than anything else that goes in that round.
    w.find("D")->add<TakesB>();
    for (const std::string& name : c.destroyed) w.destroy(w.find(name));
    for (const std::string& name : c.lone) {
      Component* late = nullptr;
      for (auto& comp : w.find(name)->components())
        if (comp->type_name() == Recorder::kTypeName) late = comp.get();
      w.destroy(late);
    }
    w.frame(0.02f);
    std::vector<std::string> walked;
    w.for_each_component<Recorder>([&](Recorder& r) { walked.push_back(r.object().name()); });
    EXPECT_EQ(walked, c.walked_after) << c.what;
    std::vector<std::string> objects;
    for (auto& o : w.objects()) objects.push_back(o->name());
    std::vector<std::string> left;
    for (const char* name : {"A", "B", "C", "D", "E"})
      if (std::find(c.walked_after.begin(), c.walked_after.end(), name) != c.walked_after.end()) left.push_back(name);
    EXPECT_EQ(objects, left) << c.what;
    // The steps reach only what is left: one more frame steps each remaining Recorder once more.
    std::vector<int> before, after;
    w.for_each_component<Recorder>([&](Recorder& r) { before.push_back(r.frames); });
    w.frame(0.02f);
    w.for_each_component<Recorder>([&](Recorder& r) { after.push_back(r.frames); });
    ASSERT_EQ(before.size(), after.size()) << c.what;
    for (std::size_t i = 0; i < before.size(); ++i) EXPECT_EQ(after[i], before[i] + 1) << c.what << " #" << i;
  }
}
