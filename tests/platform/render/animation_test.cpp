#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "platform/render/animator.h"
#include "platform/render/ragdoll.h"
#include "scene_fixture.h"

using namespace tilefall_test;

namespace {

constexpr float kDt = 1.0f / 60;

// The bindings the tests below use; the engine itself knows no names.
void BindMotions(Animator& a) {
  // A flag keeps its motion going while it is set, whereas a trigger starts its motion once.
  a.bind_flag("_Run", Animator::Motion::RunBob);
  a.bind_flag("_Idle", Animator::Motion::IdleBreath);
  a.bind_trigger("_Fall", Animator::Motion::Tumble);
  a.bind_trigger("_Dance", Animator::Motion::Dance);
  a.bind_trigger("_One", Animator::Motion::PopIn);
  a.bind_trigger("KillAnim", Animator::Motion::Pulse);
}

// The world owns the combatant and the animator; the raw pointers are valid only while it lives.
struct Fixture {
  World world;
  GameObject* root;
  Animator* animator;
  Fixture() {
    world.add_system<RenderSystem>();
    root = &make_combatant(world, {0, 0, 0}, Color{0.2f, 0.4f, 0.9f});
    animator = &root->add<Animator>();
    BindMotions(*animator);
  }
  void run(float seconds) {
    // Adding a half rounds to the nearest frame, so 0.3 seconds gives 18 frames even if the
    // division lands just under 18.
    for (int i = 0; i < static_cast<int>(seconds / kDt + 0.5f); ++i) world.frame(kDt);
  }
  // The body is child 1. It rests at local height 0.75 with an x scale of 0.8, the numbers the
  // tests compare with.
  Transform& body() { return root->child(1)->transform(); }
};

}  // namespace

TEST(Animator, TriggersAreTakenOnceAndCounted) {
  World world;
  auto& a = world.create_object("A").add<Animator>();
  EXPECT_FALSE(a.consume("_Fall"));
  a.set_trigger("_Fall");
  // A second set before anyone consumes the trigger leaves just one to take, but the count still
  // goes up to 2.
  a.set_trigger("_Fall");
  EXPECT_TRUE(a.trigger_pending("_Fall"));
  EXPECT_TRUE(a.consume("_Fall"));
  EXPECT_FALSE(a.consume("_Fall"));
  EXPECT_EQ(a.trigger_count("_Fall"), 2);
  a.set_trigger("_One");
  // Withdraws the trigger without consuming it.
  a.reset_trigger("_One");
  EXPECT_FALSE(a.trigger_pending("_One"));
  EXPECT_FALSE(a.get_bool("_Run"));
  a.set_bool("_Run", true);
  EXPECT_TRUE(a.get_bool("_Run"));
}

TEST(Animator, RunBobsTheBodyAndLeavesTheRootWhereTheGameHasIt) {
  Fixture f;
  f.animator->set_bool("_Run", true);
  float lowest = 1e9f, highest = -1e9f;
  for (int i = 0; i < 60; ++i) {
    f.world.frame(kDt);
    lowest = std::min(lowest, f.body().local_position().y);
    highest = std::max(highest, f.body().local_position().y);
  }
  EXPECT_GT(highest - lowest, 0.08f);
  EXPECT_GT(lowest, 0.7f);  // it bobs up from where it stands and leans a little, never into the floor
  // Compared exactly: the bob must not touch the root even by rounding.
  EXPECT_EQ(f.root->transform().position(), Vec3(0, 0, 0));
}

TEST(Animator, BodySettlesBackAtRestWhenTheFlagsAreCleared) {
  Fixture f;
  f.animator->set_bool("_Run", true);
  f.run(0.6f);
  f.animator->set_bool("_Run", false);
  // The motion fades out over time instead of snapping back, so the pose is given two seconds to
  // settle.
  f.run(2.0f);
  EXPECT_NEAR(f.body().local_position().y, 0.75f, 1e-3f);
  EXPECT_LT(angle_between(f.body().local_rotation(), Quat::identity()), 0.1f);
}

TEST(Animator, ATurnedPartComesBackToItsOwnRestAfterALongRun) {
  // A part at an odd angle: the transform's own rounding of the rotation must not read as the
  // game turning it, or the animation's turn piles up frame after frame.
  Fixture f;
  Transform& part = f.root->child(2) ? f.root->child(2)->transform() : f.body();
  const Quat rest = Quat::euler(13.7f, 41.3f, 2.9f);
  part.set_local_rotation(rest);
  f.animator->set_bool("_Run", true);
  f.run(10.0f);
  f.animator->set_bool("_Run", false);
  f.run(3.0f);
  // The limit is in degrees. Over the 600 frames of running, an error of just 0.001 degrees a
  // frame would pile up to 0.6 and fail.
  EXPECT_LT(angle_between(part.local_rotation(), rest), 0.5f);
}

TEST(Animator, IdleBreathesInScale) {
  Fixture f;
  f.animator->set_bool("_Idle", true);
  float lo = 1e9f, hi = -1e9f;
  for (int i = 0; i < 150; ++i) {
    f.world.frame(kDt);
    lo = std::min(lo, f.body().local_scale().y);
    hi = std::max(hi, f.body().local_scale().y);
  }
  EXPECT_GT(hi - lo, 0.03f * 0.75f);
}

TEST(Animator, FallTumblesUntilTheCombatantRunsOrStandsAgain) {
  Fixture f;
  f.animator->set_trigger("_Fall");
  f.run(0.3f);
  EXPECT_EQ(f.animator->action(), Animator::Action::Fall);
  EXPECT_GT(angle_between(f.body().local_rotation(), Quat::identity()), 45.0f);
  f.animator->set_bool("_Idle", true);
  // No frame runs after the flag is set, so set_bool itself has to end the fall.
  EXPECT_EQ(f.animator->action(), Animator::Action::None);
}

TEST(Animator, DanceHopsAndTwists) {
  Fixture f;
  f.animator->set_trigger("_Dance");
  float highest = 0, most_turned = 0;
  for (int i = 0; i < 90; ++i) {
    f.world.frame(kDt);
    // Measured from the resting height of 0.75, so this is the hop alone.
    highest = std::max(highest, f.body().local_position().y - 0.75f);
    most_turned = std::max(most_turned, angle_between(f.body().local_rotation(), Quat::identity()));
  }
  EXPECT_GT(highest, 0.2f);
  EXPECT_GT(most_turned, 20.0f);
}

TEST(Animator, PopInGrowsTheChildrenFromNothingToTheirOwnSize) {
  Fixture f;
  f.world.frame(kDt);
  f.animator->set_trigger("_One");
  f.world.frame(kDt);
  // After its first frame the body must still be below 30% of its own size, 0.8 * 0.3 = 0.24.
  EXPECT_LT(f.body().local_scale().x, 0.8f * 0.3f);
  f.run(1.0f);
  EXPECT_NEAR(f.body().local_scale().x, 0.8f, 1e-3f);
}

TEST(Animator, TakesWhatTheGameSetsOnAChildAsItsNewRest) {
  Fixture f;
  f.animator->set_bool("_Run", true);
  f.run(0.3f);
  // Written in the middle of a bob. The animator must tell this from its own writes and settle at
  // 2, not at the old 0.75.
  f.body().set_local_position({0, 2, 0});
  f.animator->set_bool("_Run", false);
  f.run(2.0f);
  EXPECT_NEAR(f.body().local_position().y, 2.0f, 1e-3f);
}

TEST(Animator, StandsStillWhileTheGameIsPaused) {
  Fixture f;
  f.animator->set_bool("_Run", true);
  f.run(0.2f);
  f.world.time().set_time_scale(0);
  // Frames still run below, but with no time passing the pose must stay identical.
  const Vec3 before = f.body().local_position();
  f.run(0.5f);
  EXPECT_EQ(f.body().local_position(), before);
}

namespace {

// Fixture's constructor runs first, so the root and its children exist when the ragdoll components
// are added.
struct RagdollFixture : Fixture {
  RagdollReaction* ragdoll;
  RagdollFixture() {
    root->child(1)->add<RagdollPart>(3);  // the spine is part 3
    ragdoll = &root->add<RagdollReaction>();
    world.frame(kDt);
  }
  float tilt() { return angle_between(body().local_rotation(), Quat::identity()); }
};

}  // namespace

TEST(RagdollReaction, HitPartJoltsAwayFromTheForceAndSpringsBack) {
  RagdollFixture f;
  ASSERT_TRUE(f.ragdoll->start_reaction({3}, {15, 0, 0}));
  float most = 0, lean_x = 0;
  for (int i = 0; i < 12; ++i) {
    f.world.frame(kDt);
    if (f.tilt() > most) {
      most = f.tilt();
      // The x of the body's turned up axis tells which way its top leans; positive is along the
      // push. A 10 degree lean gives about 0.17, so 0.1 leaves room for a lean that is not purely
      // sideways.
      lean_x = (f.body().local_rotation() * Vec3::up()).x;
    }
  }
  EXPECT_GT(most, 10.0f);
  EXPECT_GT(lean_x, 0.1f);  // the top of the body went the way it was pushed
  f.run(2.0f);
  EXPECT_LT(f.tilt(), 0.5f);
  EXPECT_NEAR(f.body().local_position().y, 0.75f, 1e-4f);
}

TEST(RagdollReaction, IgnoresReactionsCloserThanTheMinimumInterval) {
  RagdollFixture f;
  f.ragdoll->min_interval = 0.2f;
  EXPECT_TRUE(f.ragdoll->start_reaction({3}, {0, 0, 10}));
  f.run(0.1f);
  EXPECT_FALSE(f.ragdoll->start_reaction({3}, {0, 0, 10}));
  f.run(0.15f);
  // 0.25 seconds have passed since the accepted reaction but only 0.15 since the refused one.
  // Success shows that a refusal does not restart the interval.
  EXPECT_TRUE(f.ragdoll->start_reaction({3}, {0, 0, 10}));
}

TEST(RagdollReaction, PartsThatDoNotExistAndEmptyListsMoveNothing) {
  RagdollFixture f;
  // True means the reaction was accepted, not that a part moved.
  EXPECT_TRUE(f.ragdoll->start_reaction({}, {10, 0, 0}));
  // Lets the minimum interval pass, so that the next call is not refused for coming too soon.
  f.run(0.25f);
  EXPECT_TRUE(f.ragdoll->start_reaction({7, -1}, {10, 0, 0}));
  f.run(0.1f);
  EXPECT_LT(f.tilt(), 1e-3f);
  EXPECT_TRUE(f.ragdoll->part_tilt(7) == Quat::identity());
}

TEST(RagdollReaction, SurvivesItsPartBeingDestroyedMidReaction) {
  RagdollFixture f;
  f.ragdoll->start_reaction({3}, {10, 0, 10});
  f.world.frame(kDt);
  // The reaction is still playing on this part, which the component must then drop from its list.
  f.world.destroy(f.root->child(1));
  f.run(0.5f);
  EXPECT_TRUE(f.ragdoll->parts().empty());
}

TEST(Animator, PlaysOnlyTheMotionsItsContentBoundAndUnderTheNamesItChose) {
  Fixture f;
  f.animator->bind_flag("Sprint", Animator::Motion::RunBob);
  f.animator->bind_trigger("Cheer", Animator::Motion::Dance);
  // Names without a binding are accepted and simply drive no motion.
  f.animator->set_bool("Unbound", true);
  f.animator->set_trigger("AlsoUnbound");
  f.run(0.5f);
  EXPECT_FLOAT_EQ(f.animator->run_weight(), 0.0f) << "a flag bound to nothing moves nothing";
  EXPECT_EQ(f.animator->action(), Animator::Action::None);
  f.animator->set_bool("Sprint", true);
  // The trigger has to come after the flag, because setting a looping flag ends the current
  // action.
  f.animator->set_trigger("Cheer");
  f.run(0.5f);
  EXPECT_GT(f.animator->run_weight(), 0.9f);
  EXPECT_EQ(f.animator->action(), Animator::Action::Dance);
  // The flag is already true, yet setting it again still ends the dance.
  f.animator->set_bool("Sprint", true);
  EXPECT_EQ(f.animator->action(), Animator::Action::None) << "a looping flag ends the action";
}

TEST(Animator, AnAnnouncedNoticeRestsAwayComesInOnItsTriggerAndLeavesByItself) {
  Fixture f;
  // Read before the notice is bound, since the binding alone shrinks the children to nothing.
  const float rest = f.body().local_scale().x;
  f.animator->bind_trigger("Notice", Animator::Motion::Announce);
  f.run(0.5f);
  EXPECT_FLOAT_EQ(f.body().local_scale().x, 0.0f) << "away until announced";
  f.animator->set_trigger("Notice");
  f.run(0.6f);
  const float held = f.body().local_scale().x;
  EXPECT_NEAR(held, rest, 1e-4f) << "in and holding at its own size";
  // The 0.6 seconds already run count towards the announcement, so this takes it past its end.
  f.run(Animator::kAnnounceSeconds);
  EXPECT_FLOAT_EQ(f.body().local_scale().x, 0.0f) << "gone again by itself";
  f.animator->set_trigger("Notice");
  f.run(0.6f);
  EXPECT_NEAR(f.body().local_scale().x, held, 1e-4f) << "each announcement comes in the same way";
}

namespace {

// Every child's local pose, to the bit.
struct ChildPoses {
  std::vector<float> values;
  // Calling the getters settles any deferred pose, so building this object changes the state of
  // the children it records. Each child adds ten floats: position, rotation and scale.
  explicit ChildPoses(GameObject& root) {
    for (std::size_t i = 0; i < root.child_count(); ++i) {
      const Transform& t = root.child(i)->transform();
      const Vec3 p = t.local_position(), s = t.local_scale();
      const Quat q = t.local_rotation();
      values.insert(values.end(), {p.x, p.y, p.z, q.x, q.y, q.z, q.w, s.x, s.y, s.z});
    }
  }
};

// Asks only whether a pose is pending and reads none, so unlike ChildPoses it leaves them waiting.
bool AnyChildWaiting(GameObject& root) {
  for (std::size_t i = 0; i < root.child_count(); ++i)
    if (root.child(i)->transform().deferred_pose()) return true;
  return false;
}

}  // namespace

TEST(Animator, APoseNobodyReadsWaitsAndThenReadsExactlyAsIfItHadBeenWrittenEveryFrame) {
  // `watched` is read after every frame, which works every pose out at once; `unwatched` only now
  // and then, after the game has changed the animation or the children in between.
  Fixture watched, unwatched;
  for (Fixture* f : {&watched, &unwatched}) f->animator->set_bool("_Run", true);
  int checks = 0;
  for (int frame = 1; frame <= 150; ++frame) {
    watched.world.frame(kDt);
    unwatched.world.frame(kDt);
    (void)ChildPoses(*watched.root);
    if (frame > 1) {
      EXPECT_TRUE(AnyChildWaiting(*unwatched.root)) << "frame " << frame << ": nobody has read them";
    }
    // Between frames the game changes things that the waiting pose must not take in early.
    for (Fixture* f : {&watched, &unwatched}) {
      if (frame == 40) f->animator->set_trigger("_Fall");
      if (frame == 70) f->animator->set_bool("_Idle", true);  // ends the tumble at once
      if (frame == 100) f->root->child(2)->transform().set_local_position({0, 1.2f, 0.6f});  // a new rest
      if (frame == 120) f->animator->set_trigger("_One");
    }
    if (frame % 10 == 0) {
      // Read after the changes: the pose this frame's animation left, and what the game set since.
      EXPECT_EQ(ChildPoses(*unwatched.root).values, ChildPoses(*watched.root).values) << "frame " << frame;
      ++checks;
    }
  }
  EXPECT_EQ(checks, 15);
}

TEST(Animator, APoseWaitingWhenItsObjectOrTheSystemGoesIsSafe) {
  // Held by pointer so that the test can destroy the world while poses are still waiting.
  auto world = std::make_unique<World>();
  world->add_system<RenderSystem>();
  GameObject& root = make_combatant(*world, {0, 0, 0}, Color::white());
  auto& a = root.add<Animator>();
  BindMotions(a);
  a.set_bool("_Run", true);
  for (int i = 0; i < 5; ++i) world->frame(kDt);
  ASSERT_TRUE(AnyChildWaiting(root));
  // The head goes at the end of the frame, its pose never read; the rest go with the world.
  world->destroy(root.child(0));
  world->frame(kDt);
  EXPECT_EQ(root.child_count(), 2u);
  EXPECT_TRUE(AnyChildWaiting(root));
  // `root` and `a` belong to the world and must not be used after this.
  world.reset();
}
