/*
 * Walks agents over a small square floor by running world frames and checks where they end up and
 * what distance they report. Most tests set a destination and let Arena::walk run frames until the
 * remaining distance is at most 1, so "arrived" means within one unit, not on the spot. Others
 * disturb the agent between frames by stopping, moving or destroying it, or by giving it an
 * unusable destination.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>
#include <string>
#include <vector>

#include "nav_scene.h"
#include "platform/core/fields.h"
#include "platform/core/log.h"

namespace nav_test {
namespace {

TEST(Agents, ArriveAndReportARemainingDistanceWithinOne) {
  Arena arena;
  NavAgent& a = arena.agent("Bot", {-3, 0, -3});
  a.set_destination({3, 0.3f, 3});
  arena.frames(2);
  EXPECT_GT(a.remaining_distance(), 7.0f);  // about 8.5 units to go at the start
  const int frames = arena.walk(a);
  ASSERT_GT(frames, 0) << "never arrived";
  // 8.5 units at 3.5 units per second: a little under three seconds with the speed-up.
  EXPECT_LT(frames, 4 * 60);
  const Vec3 p = a.transform().position();
  // walk stops at a remaining distance of 1, so the agent may be that far off; the rest is slack.
  EXPECT_LT(distance({p.x, 0, p.z}, {3, 0, 3}), 1.05f);
  EXPECT_NEAR(p.y, 0.0f, 0.25f);
  // Facing the way it walked, upright.
  EXPECT_GT(dot(a.transform().forward(), Vec3{1, 0, 1}.normalized()), 0.7f);
}

TEST(Agents, WithoutADestinationReportZero) {
  struct Case {
    const char* what;
    bool surface;
  };
  for (const Case c : {Case{"on a surface", true}, Case{"with no surface", false}}) {
    SCOPED_TRACE(c.what);
    Arena arena(10, c.surface);
    NavAgent& a = arena.agent("Bot", {1, 0, 1});
    arena.frames(3);
    EXPECT_EQ(a.remaining_distance(), 0.0f);
    // Set and taken back with no frame between, so the agent must not have moved at all.
    a.set_destination({-2, 0, 2});
    a.reset_path();
    arena.frames(3);
    EXPECT_EQ(a.remaining_distance(), 0.0f);
    EXPECT_NEAR(a.transform().position().x, 1.0f, 0.05f);
  }
}

TEST(Agents, WaitWithoutASurfaceAndWalkOnceOneIsBuilt) {
  Arena arena(10, false);
  NavAgent& a = arena.agent("Bot", {-3, 0, 0});
  a.set_destination({3, 0, 0});
  arena.frames(30);
  EXPECT_EQ(a.transform().position(), (Vec3{-3, 0, 0}));
  // With no surface there is no path to measure, so this is the straight line from x = -3 to x =
  // 3.
  EXPECT_NEAR(a.remaining_distance(), 6.0f, 1e-4);
  EXPECT_FALSE(a.on_surface());

  ASSERT_TRUE(arena.floor.get<NavSurface>()->rebuild());
  EXPECT_TRUE(a.on_surface());
  EXPECT_GT(arena.walk(a), 0);
}

TEST(Agents, StandStillWhileStoppedAndKeepTheirDestination) {
  Arena arena;
  NavAgent& a = arena.agent("Bot", {-3, 0, 0});
  a.set_destination({3, 0, 0});
  // Half a second, enough to be moving but far from arriving.
  arena.frames(30);
  a.set_stopped(true);
  const Vec3 at = a.transform().position();
  arena.frames(60);
  EXPECT_LT(distance(a.transform().position(), at), 0.01f);
  // Stopping is not resetting: the distance would be 0 if the destination had been dropped.
  EXPECT_GT(a.remaining_distance(), 1.0f);
  a.set_stopped(false);
  EXPECT_GT(arena.walk(a), 0);
}

TEST(Agents, TakeADestinationOffTheSurfaceToTheNearestReachablePoint) {
  Arena arena;
  NavAgent& a = arena.agent("Bot", {0, 0, 0});
  a.set_destination({40, 0.3f, 0});
  ASSERT_GT(arena.walk(a), 0);
  arena.frames(60);  // and on to the end of the way
  // The floor ends at x = 5 and the surface keeps the agent's radius from the edge.
  // The agent eases in as it arrives, so it stops a little short of that point.
  EXPECT_GT(a.transform().position().x, 3.5f);
  // The distance is counted to the reachable point, not to x = 40; otherwise it would still be
  // about 35 here and walk would never have returned.
  EXPECT_LT(a.remaining_distance(), 0.5f);
  EXPECT_LE(a.transform().position().x, 5.0f);
}

TEST(Agents, GoWithTheirObjectWhenGameCodeMovesIt) {
  Arena arena;
  NavAgent& a = arena.agent("Bot", {0, 0, 0});
  arena.frames(2);
  // Set directly on the transform, not through the agent, which has to notice it and continue from
  // there instead of pulling the object back.
  a.transform().set_position({-4, 0, 3});
  arena.frames(2);
  EXPECT_LT(distance(a.transform().position(), {-4, 0, 3}), 0.6f);
  a.set_destination({4, 0, 3});
  EXPECT_GT(arena.walk(a), 0);
}

TEST(Agents, LeaveTheCrowdSafelyWhenDestroyedOnTheWay) {
  Arena arena;
  NavAgent& a = arena.agent("A", {-3, 0, -3});
  NavAgent& b = arena.agent("B", {-3, 0, 3});
  a.set_destination({3, 0, -3});
  b.set_destination({3, 0, 3});
  arena.frames(30);
  arena.world.destroy(&a.object());
  // The frame carries out the destruction and runs the crowd without A while B is still walking.
  arena.frames(1);
  EXPECT_EQ(arena.world.find("A"), nullptr);
  EXPECT_GT(arena.walk(b), 0);
}

TEST(Agents, KeepTheirWayWhenSentToNoSoundPlace) {
  Arena arena;
  NavAgent& a = arena.agent("Bot", {-3, 0, -3});
  a.set_destination({3, 0.3f, 3});
  std::vector<std::string> said;
  const int id = platform::add_log_listener([&](platform::LogLevel, std::string_view t) { said.emplace_back(t); });
  platform::set_log_quiet(true);
  const float nan = std::nanf("");
  // 3.4e38 is a finite float, so a test for NaN and infinity alone would let it through.
  for (Vec3 bad : {Vec3{nan, 0, 0}, Vec3{0, INFINITY, 0}, Vec3{3.4e38f, 0, 0}}) a.set_destination(bad);
  // A tool's call is refused with a clear message instead.
  const platform::Method call = platform::find_method(a, "set_destination");
  // 1e30 is finite as well and fits a float; it is refused for being far too large a coordinate.
  const platform::MethodArg args[] = {1e30, 0.0, 0.0};
  EXPECT_THROW(call(platform::MethodCall(args)), std::invalid_argument);
  platform::set_log_quiet(false);
  platform::remove_log_listener(id);
  // Three bad calls share one line, and the refused tool call adds none because it throws instead.
  EXPECT_EQ(said.size(), 1u) << "said once";
  ASSERT_GT(arena.walk(a), 0) << "it still walks to where it was going";
  const Vec3 p = a.transform().position();
  EXPECT_LT(distance({p.x, 0, p.z}, {3, 0, 3}), 1.05f);
}

}  // namespace
}  // namespace nav_test
