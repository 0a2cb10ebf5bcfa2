/*
 * Checks the ranges, edge cases and repeatability of Random, using fixed seeds so that every run
 * draws the same numbers.
 */
#include <gtest/gtest.h>

#include <set>

#include "platform/core/random.h"

using platform::Random;

namespace {

TEST(RandomDraws, IntegerRangesNeverReturnTheUpperEnd) {
  Random r(42);
  struct Case { int a, b; } cases[] = {{0, 294}, {1, 3}, {-5, 5}, {0, 1}, {5, 14}};
  for (auto c : cases) {
    std::set<int> seen;
    // The widest case has 294 values, about 68 draws for each, so a value that is never seen
    // points to a fault in the range and not to chance.
    for (int i = 0; i < 20000; ++i) {
      const int v = r.range(c.a, c.b);
      ASSERT_GE(v, c.a);
      ASSERT_LT(v, c.b);
      seen.insert(v);
    }
    EXPECT_EQ(static_cast<int>(seen.size()), c.b - c.a) << "every value of [" << c.a << ", " << c.b << ") occurs";
  }
}

TEST(RandomDraws, AnEmptyIntegerRangeGivesItsLowerEnd) {
  Random r(1);
  EXPECT_EQ(r.range(3, 3), 3);
  // A reversed range counts as empty and gives its first argument.
  EXPECT_EQ(r.range(7, 2), 7);
}

TEST(RandomDraws, RealRangesStayInsideAndCanReachBothEnds) {
  Random r(7);
  float lo = 1, hi = 0;
  // With even draws about 20 of the 2 million fall within 1e-5 of each end, enough for the two
  // checks after the loop.
  for (int i = 0; i < 2000000; ++i) {
    const float v = r.range(0.0f, 1.0f);
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    lo = std::min(lo, v);
    hi = std::max(hi, v);
  }
  EXPECT_LT(lo, 1e-5f);
  EXPECT_GT(hi, 1.0f - 1e-5f);
  EXPECT_EQ(r.range(2.0f, 2.0f), 2.0f);
}

TEST(RandomDraws, UnitVectorsHaveLengthOne) {
  Random r(3);
  for (int i = 0; i < 1000; ++i) EXPECT_NEAR(r.unit_vector().length(), 1.0f, 1e-5f);
}

TEST(RandomDraws, TheSameSeedReplaysTheSameSequence) {
  Random a(99), b(99), c(100);
  bool differs = false;
  for (int i = 0; i < 100; ++i) {
    const int va = a.range(0, 1000);
    EXPECT_EQ(va, b.range(0, 1000));
    // Two seeds may agree on a single draw, so one difference anywhere in the hundred is enough.
    differs |= va != c.range(0, 1000);
  }
  EXPECT_TRUE(differs);
  // A fixed seed gives a fixed sequence on every machine: replays and golden hashes rely on it.
  Random fixed(2026);
  EXPECT_EQ(fixed.next(), Random(2026).next());
}

}  // namespace
