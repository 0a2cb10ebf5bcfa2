#include <gtest/gtest.h>

#include "test_components.h"

using namespace platform;

namespace {

class Owner : public Component {
  TILEFALL_COMPONENT(Owner)
 public:
  std::vector<std::string> steps;
  Routine Countdown() {
    steps.push_back("Ready");
    co_await wait_seconds{1.0f};
    steps.push_back("Go!");
    co_await wait_seconds{0.5f};
    steps.push_back("open");
  }
  Routine EveryFrame(int n) {
    for (int i = 0; i < n; ++i) {
      steps.push_back("tick");
      co_await next_frame();
    }
  }
  Routine StopsItself() {
    steps.push_back("before");
    stop_all_routines();
    co_await next_frame();
    steps.push_back("after");
  }
};

struct Fixture : ::testing::Test {
  World world;
  // Declared after world because members are initialised in order and this one needs the world to
  // exist.
  Owner& owner = world.create_object("Owner").add<Owner>();
  void run(float seconds, float dt = 0.02f) {
    // Adding a half rounds to the nearest frame. 0.98 / 0.02 may come out just under 49 in float,
    // and plain truncation would then lose a frame.
    const int frames = static_cast<int>(seconds / dt + 0.5f);
    for (int i = 0; i < frames; ++i) world.frame(dt);
  }
};

using Routines = Fixture;

TEST_F(Routines, RunToTheirFirstWaitWhenStartedAndResumeAfterGameTime) {
  owner.start_routine(owner.Countdown());
  EXPECT_EQ(owner.steps, (std::vector<std::string>{"Ready"}));
  // That is 49 frames, one short of the 1 s wait; the single frame that follows completes it.
  run(0.98f);
  EXPECT_EQ(owner.steps.size(), 1u);
  run(0.02f);
  EXPECT_EQ(owner.steps, (std::vector<std::string>{"Ready", "Go!"}));
  run(0.5f);
  EXPECT_EQ(owner.steps.back(), "open");
  EXPECT_EQ(world.routine_count(), 0u);
}

TEST_F(Routines, WaitOneFrameResumesInTheNextFrame) {
  owner.start_routine(owner.EveryFrame(3));
  // The first tick comes from start_routine() itself, before any frame has run.
  EXPECT_EQ(owner.steps.size(), 1u);
  world.frame(0.01f);
  EXPECT_EQ(owner.steps.size(), 2u);
  world.frame(0.01f);
  EXPECT_EQ(owner.steps.size(), 3u);
}

TEST_F(Routines, EndWhenTheirObjectIsDestroyed) {
  owner.start_routine(owner.Countdown());
  world.destroy(&owner.object());
  world.frame(0.02f);
  EXPECT_EQ(world.routine_count(), 0u);
}

TEST_F(Routines, EndWhenTheirObjectIsHiddenAndDoNotComeBack) {
  owner.start_routine(owner.Countdown());
  owner.object().set_shown(false);
  // Showing the object again at once does not revive the routine, so two seconds later Ready is
  // still the only step.
  owner.object().set_shown(true);
  run(2.0f);
  EXPECT_EQ(owner.steps, (std::vector<std::string>{"Ready"}));
}

TEST_F(Routines, StopOneByOneOrAllAtOnce) {
  const RoutineId a = owner.start_routine(owner.Countdown());
  owner.start_routine(owner.EveryFrame(100));
  owner.stop_routine(a);
  world.frame(0.02f);
  // Only the routine with this id was stopped; EveryFrame, with many ticks left, is the one still
  // counted.
  EXPECT_EQ(world.routine_count(), 1u);
  owner.stop_all_routines();
  world.frame(0.02f);
  EXPECT_EQ(world.routine_count(), 0u);
}

TEST_F(Routines, ARoutineThatStopsItselfRunsNothingFurther) {
  owner.start_routine(owner.StopsItself());
  run(0.1f);
  EXPECT_EQ(owner.steps, (std::vector<std::string>{"before"}));
  EXPECT_EQ(world.routine_count(), 0u);
}

TEST_F(Routines, DoNotStartOnAHiddenObject) {
  owner.object().set_shown(false);
  // 0 is the id that means nothing was started. Calling Countdown() only creates the routine, so
  // not even its first step is logged.
  EXPECT_EQ(owner.start_routine(owner.Countdown()), 0u);
  EXPECT_TRUE(owner.steps.empty());
}

using DelayedCalls = Fixture;

TEST_F(DelayedCalls, RepeatingCallsRunFirstAfterTheDelayThenOnTheInterval) {
  std::vector<double> times;
  owner.invoke_repeating("Shrink", 6.0f, 10.0f, [&] { times.push_back(world.time().now()); });
  run(36.1f);
  ASSERT_EQ(times.size(), 4u);
  const double expected[] = {6, 16, 26, 36};
  // A call can run only when a frame passes its due time, so it may be up to one 0.02 s frame
  // late. The tolerance is just above that.
  for (std::size_t i = 0; i < times.size(); ++i) EXPECT_NEAR(times[i], expected[i], 0.021) << i;
}

TEST_F(DelayedCalls, ADelayedCallRunsOnceAndIsCancelledWithItsComponent) {
  int once = 0, cancelled = 0;
  owner.invoke("Tint", 0.1f, [&] { ++once; });
  auto& other = world.create_object("Other").add<Owner>();
  other.invoke("Never", 0.1f, [&] { ++cancelled; });
  // Destroyed before its 0.1 s is up, so the call that is still waiting has to be dropped with it.
  world.destroy(&other.object());
  run(1.0f);
  EXPECT_EQ(once, 1);
  EXPECT_EQ(cancelled, 0);
}

TEST_F(DelayedCalls, CancelInvokesStopsThemAll) {
  int calls = 0;
  owner.invoke_repeating("Tick", 0.0f, 0.1f, [&] { ++calls; });
  run(0.25f);
  const int before = calls;
  // Without this check the test would also pass if the repeating call had never run at all.
  EXPECT_GT(before, 0);
  owner.cancel_invokes();
  run(1.0f);
  EXPECT_EQ(calls, before);
}

}  // namespace
