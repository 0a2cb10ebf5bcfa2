/*
 * Pins down the order in which a World runs hooks, physics steps, contacts and frame steps.
 * Recorder components and small test systems write a line to the shared journal as each hook runs,
 * and the tests compare positions or whole contents of that journal. Creation hooks run inside the
 * load, spawn or add call, while first-frame steps wait for frame(). Within a frame, physics steps
 * come first, then contacts, then frame steps. The last test covers templates tied to one
 * particular scene load.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/core/log.h"
#include "test_components.h"

using namespace platform;
using core_test::journal;
using core_test::Recorder;

namespace {

class Lifecycle : public ::testing::Test {
 protected:
  void SetUp() override { journal().clear(); }
  World world;
};

// Gives the first position of a line, or -1 when it was never written. A missing line therefore
// sorts before everything, so order checks need a separate check that the line exists.
std::ptrdiff_t index_of(const std::string& line) {
  auto it = std::find(journal().begin(), journal().end(), line);
  return it == journal().end() ? -1 : it - journal().begin();
}

TEST_F(Lifecycle, SceneLoadCreatesEveryObjectBeforeAnyFirstFrameStep) {
  world.register_scene("Test", [](World& w) {
    w.create_object("A").add<Recorder>();
    auto& b = w.create_object("B");
    b.add<Recorder>();
    w.create_object("C", &b).add<Recorder>();
  });
  ASSERT_TRUE(world.load_scene("Test"));
  // Creation hooks run inside the load, none of the first-frame steps yet.
  EXPECT_EQ(core_test::lines_with(":created"), (std::vector<std::string>{"A:created", "B:created", "C:created"}));
  EXPECT_TRUE(core_test::lines_with(":first").empty());

  world.frame(1.0f / 60);
  // The latest of the three creations is the bound: even A's first step has to come after C was
  // created.
  const auto last_created = std::max({index_of("A:created"), index_of("B:created"), index_of("C:created")});
  for (const char* n : {"A:first", "B:first", "C:first"}) EXPECT_GT(index_of(n), last_created) << n;
  EXPECT_LT(index_of("A:first"), index_of("A:frame"));
}

TEST_F(Lifecycle, ASpawnedObjectIsCreatedInsideTheSpawnAndStartsBeforeItsFirstFrame) {
  auto tpl = make_template("Thing", [](World& w) -> GameObject& {
    auto& o = w.create_object("Thing");
    o.add<Recorder>();
    return o;
  });
  auto& spawner = world.create_object("Spawner").add<Recorder>();
  bool spawned = false;
  spawner.when_frame = [&](Recorder& r) {
    // The hook runs again in the second frame, and without this flag it would spawn another Thing.
    if (spawned) return;
    spawned = true;
    r.world().spawn(tpl, {1, 2, 3}, Quat::identity());
    // The created hook ran inside the spawn call.
    EXPECT_EQ(journal().back(), "Thing:shown");
    EXPECT_NE(index_of("Thing:created"), -1);
  };
  world.frame(1.0f / 60);
  // Thing joins while the steps of this frame are already running, so neither its first-frame step
  // nor its frame step may be written before the next frame.
  EXPECT_EQ(index_of("Thing:frame"), -1) << "spawned during the frame steps: first frame is the next one";
  world.frame(1.0f / 60);
  ASSERT_NE(index_of("Thing:first"), -1);
  EXPECT_LT(index_of("Thing:first"), index_of("Thing:frame"));
  EXPECT_EQ(world.find("Thing")->transform().position(), Vec3(1, 2, 3));
}

TEST_F(Lifecycle, ShowAndHideHooksRunInsideTheCallThatShowsOrHides) {
  auto& parent = world.create_object("Panel");
  auto& child = world.create_object("Label", &parent);
  child.add<Recorder>();
  // Drops the lines written when the component was added, so that only the hide and show calls
  // remain to compare.
  journal().clear();
  parent.set_shown(false);
  EXPECT_EQ(journal(), (std::vector<std::string>{"Label:hidden"}));
  EXPECT_FALSE(child.shown_in_hierarchy());
  // Hiding the parent leaves the child's own flag alone, which is how showing the parent again
  // brings the child back without a call on it.
  EXPECT_TRUE(child.shown_self());
  parent.set_shown(true);
  EXPECT_EQ(journal(), (std::vector<std::string>{"Label:hidden", "Label:shown"}));
}

TEST_F(Lifecycle, AnObjectHiddenAtLoadIsCreatedWhenFirstShown) {
  world.register_scene("Test", [](World& w) {
    auto& o = w.create_object("Later");
    o.add<Recorder>();
    // Hidden while the scene is still being built, before creation hooks run, so this object's
    // hook is put off instead of having run already.
    o.set_shown(false);
  });
  world.load_scene("Test");
  world.frame(0.1f);
  EXPECT_TRUE(journal().empty());
  // The second argument lets the search return hidden objects; without it Later would not be
  // found.
  world.find("Later", true)->set_shown(true);
  EXPECT_EQ(journal(), (std::vector<std::string>{"Later:created", "Later:shown"}));
}

TEST_F(Lifecycle, SystemsSeeEveryObjectALoadOrSpawnBuiltHiddenOnesTooBeforeAnyOfTheirHooks) {
  // Writes each batch it is handed into the journal, as "added:A,B".
  struct Watcher : System {
    void objects_added(World&, const std::vector<GameObject*>& objects) override {
      std::string line = "added:";
      for (GameObject* o : objects) line += o->name() + (o == objects.back() ? "" : ",");
      journal().push_back(line);
    }
  };
  world.add_system<Watcher>();
  world.register_scene("Test", [](World& w) {
    auto& a = w.create_object("A");
    a.add<Recorder>();
    auto& b = w.create_object("B", &a);
    b.add<Recorder>();
    b.set_shown(false);
  });
  world.load_scene("Test");
  // B is in the batch although it is hidden, and it has no hook lines of its own. The batch line
  // comes first, so a system can prepare objects before their hooks run.
  EXPECT_EQ(journal(), (std::vector<std::string>{"added:A,B", "A:created", "A:shown"}));

  journal().clear();
  world.spawn(make_template("Thing", [](World& w) -> GameObject& {
    auto& o = w.create_object("Thing");
    o.add<Recorder>();
    w.create_object("Part", &o);
    return o;
  }));
  world.create_object("Loose").add<Recorder>();
  EXPECT_EQ(journal(), (std::vector<std::string>{"added:Thing,Part", "Thing:created", "Thing:shown", "Loose:created",
                                                 "Loose:shown"}))
      << "an object made outside a load or spawn is in the scene at once, with no batch";
}

TEST_F(Lifecycle, ADisabledComponentGetsNoFrameOrPhysicsSteps) {
  auto& r = world.create_object("A").add<Recorder>();
  world.frame(0.02f);
  EXPECT_EQ(r.frames, 1);
  EXPECT_EQ(r.physics_steps, 1);
  r.set_enabled(false);
  // At 0.02 s a step this frame holds five physics steps, so an unchanged count shows they were
  // withheld, not that too little time had passed.
  world.frame(0.1f);
  EXPECT_EQ(r.frames, 1);
  EXPECT_EQ(r.physics_steps, 1);
  r.set_enabled(true);
  world.frame(0.02f);
  EXPECT_EQ(r.frames, 2);
}

TEST_F(Lifecycle, PhysicsStepsFollowGameTimeAtAFixedStep) {
  auto& r = world.create_object("A").add<Recorder>();
  // Sixty frames of 1/60 s make 1 s, which is 50 steps of 0.02 s. A single frame is shorter than a
  // step, so the leftover time has to carry over from frame to frame.
  for (int i = 0; i < 60; ++i) world.frame(1.0f / 60);
  EXPECT_EQ(r.physics_steps, 50);
  EXPECT_EQ(r.frames, 60);
  // A stall counts as a third of a second at most.
  world.frame(5.0f);
  // A third of a second holds 16 whole steps of 0.02 s, or 0.32 s; the remaining 0.013 s is not
  // enough for a seventeenth.
  EXPECT_EQ(r.physics_steps, 50 + 16);
  EXPECT_NEAR(world.time().now(), 1.0 + 1.0 / 3.0, 1e-4);
}

TEST_F(Lifecycle, TimeScaleZeroPausesGameTimeAndPhysics) {
  auto& r = world.create_object("A").add<Recorder>();
  // A scale of 0 turns the 0.1 s passed to frame() into no game time, and without game time no
  // physics step comes due.
  world.time().set_time_scale(0);
  world.frame(0.1f);
  EXPECT_EQ(world.time().now(), 0.0);
  EXPECT_EQ(r.physics_steps, 0);
}

// A system that sends a contact to the object named "Target" in every physics step.
class ContactSender : public System {
 public:
  // Optional. While it is empty or its object is gone, the target is looked up by name in each
  // step.
  ObjectHandle target;
  void physics_step(World& w, float) override {
    // A handle stays good until the end of the frame in which its object is destroyed, so contacts
    // can still be sent to a target that is already marked.
    if (auto* t = target ? target.get() : w.find("Target")) {
      Contact c;
      c.other = w.find("Other");
      w.send_contact(*t, c);
    }
  }
};

// Keeps all of Recorder's journal lines and adds one for each contact, so contacts can be placed
// among the physics and frame lines of the same object.
class ContactRecorder : public Recorder {
  TILEFALL_COMPONENT(ContactRecorder)
 protected:
  void on_contact(const Contact& c) override {
    journal().push_back("contact:" + (c.other ? c.other->name() : std::string("none")));
  }
};

TEST_F(Lifecycle, ContactsArriveAfterThePhysicsStepAndBeforeTheFrameSteps) {
  world.add_system<ContactSender>();
  world.create_object("Other");
  world.create_object("Target").add<ContactRecorder>();
  world.frame(0.02f);
  const auto physics = index_of("Target:physics");
  const auto contact = index_of("contact:Other");
  const auto frame = index_of("Target:frame");
  // Needed before the comparisons, since a contact that never arrived would read as -1 and pass
  // the second one.
  ASSERT_NE(contact, -1);
  EXPECT_LT(physics, contact);
  EXPECT_LT(contact, frame);
}

TEST_F(Lifecycle, ContactsStillReachADisabledComponentAndAnObjectDestroyedThisFrame) {
  auto& sender = world.add_system<ContactSender>();
  world.create_object("Other");
  auto& target = world.create_object("Target").add<ContactRecorder>();
  sender.target = ObjectHandle(&target.object());
  // A normal frame first, so the target has started. Its lines are then cleared and the second
  // frame is judged alone.
  world.frame(0.02f);
  journal().clear();
  target.set_enabled(false);
  world.destroy(&target.object());
  world.frame(0.02f);
  EXPECT_EQ(index_of("Target:physics"), -1);
  // Disabling and marking stop the physics and frame steps, but a contact sent in that frame is
  // still delivered.
  EXPECT_NE(index_of("contact:Other"), -1);
  EXPECT_EQ(index_of("Target:frame"), -1);
}

}  // namespace

TEST(SceneTemplates, ARecipeMadeForOneSceneIsRefusedOnceAnotherHasLoadedAndTheLibraryStartsEmpty) {
  World world;
  TemplateRef made_for_battle;
  TemplateRef anytime = make_template("Spark", [](World& w) -> GameObject& { return w.create_object("Spark"); });
  world.register_scene("Battle", [&](World& w) {
    GameObject& floor = w.create_object("Floor");
    // Copied into the recipe as a handle because the recipe can outlive Floor. A captured
    // reference would dangle once the scene is gone.
    Handle<GameObject> at(&floor);
    // The serial ties the recipe to this one load of the scene, not to the name Battle.
    made_for_battle = make_scene_template(w.scene_load_serial(), "Drop", [at](World& inner) -> GameObject& {
      GameObject& drop = inner.create_object("Drop");
      if (GameObject* f = at.get()) drop.transform().set_position(f->transform().position());
      return drop;
    });
    w.templates().add(made_for_battle);
  });
  world.register_scene("Menu", [](World& w) { w.create_object("Title"); });

  world.load_scene("Battle");
  world.templates().add(anytime);  // outside any scene build: it stays
  EXPECT_EQ(world.templates().find("Drop"), made_for_battle);
  EXPECT_NE(world.spawn(made_for_battle), nullptr) << "its own scene may spawn it";

  int lines = 0;
  // Counts the log line for a refused spawn, so the test can tell that one refusal writes it
  // exactly once.
  const int id = add_log_listener([&](LogLevel, std::string_view line) {
    if (line.find("\"Drop\" belongs to a scene that is gone") != std::string_view::npos) ++lines;
  });
  world.load_scene("Menu");
  EXPECT_EQ(world.templates().find("Drop"), nullptr) << "a scene's templates leave with it";
  EXPECT_EQ(world.templates().find("Spark"), anytime);
  EXPECT_EQ(world.spawn(made_for_battle), nullptr);
  EXPECT_EQ(lines, 1);
  EXPECT_NE(world.spawn(anytime), nullptr) << "a recipe tied to no scene spawns in any";
  // Kept aside because the next Battle load runs the builder again and overwrites made_for_battle
  // with a new recipe.
  const TemplateRef first_battle = made_for_battle;
  world.load_scene("Battle");
  EXPECT_EQ(world.spawn(first_battle), nullptr) << "a later load of the same scene is another scene";
  EXPECT_NE(world.spawn(made_for_battle), nullptr);
  // The listener holds a reference to the local counter, so it has to be removed before the test
  // returns.
  remove_log_listener(id);
}
