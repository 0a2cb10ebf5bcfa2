/*
 * Checks the vector, colour and quaternion helpers against values worked out by hand. Results of
 * rotations are compared within a tolerance, while clamped ends are compared exactly.
 */
#include <gtest/gtest.h>

#include "platform/core/math.h"

using namespace platform;

namespace {

void expect_near(Vec3 a, Vec3 b, float tol = 1e-4f) {
  EXPECT_NEAR(a.x, b.x, tol);
  EXPECT_NEAR(a.y, b.y, tol);
  EXPECT_NEAR(a.z, b.z, tol);
}

TEST(Math, EulerYaw180FacesMinusZ) { expect_near(Quat::euler(0, 180, 0) * Vec3::forward(), {0, 0, -1}); }

TEST(Math, EulerAnglesRoundTrip) {
  // Angles such as 300 or a pitch of 90 can come back as a different triple for the same rotation,
  // so the quaternions are compared instead of the angles.
  const Vec3 cases[] = {{0, 0, 0}, {45, 0, 0}, {0, 90, 0}, {10, 20, 30}, {300, 170, 5}, {90, 0, 0}};
  for (Vec3 e : cases) {
    const Quat q = Quat::euler(e);
    EXPECT_TRUE(Quat::euler(q.euler_angles()) == q) << e.x << "," << e.y << "," << e.z;
  }
}

TEST(Math, LookRotationFacesTheDirectionWithUpKept) {
  // All of these are level, which is why up can be expected to stay exactly up. A sloping
  // direction would have to tilt it.
  const Vec3 dirs[] = {{1, 0, 0}, {0, 0, -1}, {1, 0, 1}, {-0.3f, 0, 0.7f}};
  for (Vec3 d : dirs) {
    const Quat q = Quat::look_rotation(d);
    expect_near(q * Vec3::forward(), d.normalized());
    expect_near(q * Vec3::up(), Vec3::up());
  }
  // A zero vector has no direction to face, so the result is no rotation.
  EXPECT_TRUE(Quat::look_rotation(Vec3::zero()) == Quat::identity());
}

TEST(Math, InterpolationClampsItsFraction) {
  EXPECT_EQ(lerp(0.0f, 10.0f, 2.0f), 10.0f);
  EXPECT_EQ(lerp(0.0f, 10.0f, -1.0f), 0.0f);
  expect_near(lerp(Vec3{0, 0, 0}, Vec3{2, 4, 6}, 0.5f), {1, 2, 3});
  expect_near(lerp(Vec3{0, 0, 0}, Vec3{2, 4, 6}, 3.0f), {2, 4, 6});
  EXPECT_EQ(lerp(Color{0, 0, 0, 0}, Color{1, 1, 1, 1}, 5.0f), (Color{1, 1, 1, 1}));
  const Quat a = Quat::euler(0, 0, 0), b = Quat::euler(0, 90, 0);
  EXPECT_NEAR(angle_between(lerp(a, b, 2.0f), b), 0.0f, 0.05f);
  EXPECT_NEAR(angle_between(lerp(a, b, 0.5f), Quat::euler(0, 45, 0)), 0.0f, 0.05f);
}

TEST(Math, VectorsAreEqualWhenCloserThanAHundredThousandth) {
  EXPECT_TRUE((Vec3{1, 1, 1} == Vec3{1, 1, 1.000005f}));
  // The difference is 2e-5, above the limit of 1e-5; the 5e-6 in the line before is below it.
  EXPECT_FALSE((Vec3{1, 1, 1} == Vec3{1, 1, 1.00002f}));
}

TEST(Math, MoveTowardsStopsAtTheTarget) {
  EXPECT_EQ(move_towards(0.0f, 1.0f, 0.3f), 0.3f);
  // A full step would reach 1.2, so the result is held at the target.
  EXPECT_EQ(move_towards(0.9f, 1.0f, 0.3f), 1.0f);
  expect_near(move_towards(Vec3{0, 0, 0}, Vec3{10, 0, 0}, 4), {4, 0, 0});
  expect_near(move_towards(Vec3{0, 0, 0}, Vec3{1, 0, 0}, 4), {1, 0, 0});
}

TEST(Math, NormalizingATinyVectorGivesZero) { EXPECT_EQ(Vec3(1e-7f, 0, 0).normalized(), Vec3::zero()); }

}  // namespace
