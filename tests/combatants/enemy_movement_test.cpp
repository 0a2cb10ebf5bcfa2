/*
 * Steps an EnemyMovement through 200 frames and checks, with a log listener and its NavAgent, that
 * every frame logs one line and that each destination stays in a box around the walker.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "combatants/enemy_movement.h"
#include "platform/core/log.h"
#include "platform/core/world.h"
#include "platform/navigation/nav_agent.h"

using namespace platform;

namespace {
constexpr float kDt = 0.02f;
}  // namespace

TEST(SpareWalker, LogsItsRemainingWayEveryFrameAndRoamsAroundWhereItStands) {
  World world;
  std::vector<std::string> lines;
  const int id = add_log_listener([&](LogLevel, std::string_view t) { lines.emplace_back(t); });
  set_log_quiet(true);
  auto& area = world.create_object("Area");
  // Half of this scale is the reach, 10 in x and 15 in z, so destinations lie within x -6 to 14
  // and z -17 to 13.
  area.transform().set_local_scale({20, 1, 30});
  auto& walker = world.create_object("Walker");
  walker.transform().set_position({4, 1, -2});
  auto& agent = walker.add<NavAgent>();
  auto& spare = walker.add<EnemyMovement>();
  spare.Map = &area.transform();
  for (int f = 0; f < 200; ++f) {
    world.frame(kDt);
    const Vec3 d = agent.destination();
    ASSERT_TRUE(agent.has_destination());
    EXPECT_LE(std::abs(d.x - 4), 10.0f + 1e-4f);
    EXPECT_LE(std::abs(d.z + 2), 15.0f + 1e-4f);
    EXPECT_FLOAT_EQ(d.y, 1);
    if (f % 50 == 0) {
      const Vec3 here = walker.transform().position();
      agent.set_destination(here);  // arrived: the next frame picks another
      world.frame(kDt);
      // Counts the extra frame, so f keeps matching the frames run and the total stays 200.
      ++f;
      EXPECT_NE(agent.destination(), here);
    }
  }
  set_log_quiet(false);
  remove_log_listener(id);
  ASSERT_EQ(lines.size(), 200u);
  EXPECT_NO_THROW((void)std::stof(lines.back()));
}
