/*
 * Checks the vector types: normalizing, stepping towards a point, operators, free functions and
 * index checks. Results that involve rounding are compared within a tolerance, while small
 * whole-number cases use equality. The expected values fix the axes as x right, y up and z
 * forward, with right cross up giving forward.
 */
#include <gtest/gtest.h>

#include <stdexcept>

#include "engine/math/Vec.h"

using namespace engine;

namespace {

TEST(Vec, NormalizationThreshold) {
  const struct {
    Vec3 v, expected;
  } cases[] = {
      {{3, 0, 4}, {0.6f, 0, 0.8f}},
      {{0, 0.00002f, 0}, {0, 1, 0}},  // just above the threshold
      {{0, 0.00001f, 0}, {0, 0, 0}},  // at it: zero
      {{0, 0, 0}, {0, 0, 0}},
  };
  for (const auto& c : cases) {
    const Vec3 n = c.v.normalized();
    EXPECT_NEAR(n.x, c.expected.x, 1e-6f) << c.v;
    EXPECT_NEAR(n.y, c.expected.y, 1e-6f) << c.v;
    EXPECT_NEAR(n.z, c.expected.z, 1e-6f) << c.v;
  }
  // The in-place form on Vec2 follows the same rule: a length of 5e-6 is under the threshold and
  // becomes zero.
  Vec2 v2{0, 0.000005f};
  v2.normalize();
  EXPECT_EQ(v2, Vec2::zero());
}

TEST(Vec, MoveTowardsStepsAlongTheLineNeverPast) {
  // The line to {3, 0, 4} is 5 long, so a step of 1 covers a fifth of it, and steps of 5 or 50 end
  // on the target. Equal points leave no direction to divide out and must come back unchanged.
  const struct {
    Vec3 from, to;
    float d;
    Vec3 expected;
  } cases[] = {
      {{0, 0, 0}, {3, 0, 4}, 1, {0.6f, 0, 0.8f}},
      {{0, 0, 0}, {3, 0, 4}, 5, {3, 0, 4}},
      {{0, 0, 0}, {3, 0, 4}, 50, {3, 0, 4}},
      {{1, 1, 1}, {1, 1, 1}, 1, {1, 1, 1}},
  };
  for (const auto& c : cases) {
    const Vec3 r = moveTowards(c.from, c.to, c.d);
    EXPECT_NEAR(distance(r, c.expected), 0, 1e-6f) << c.from << "->" << c.to << " by " << c.d;
  }
}

TEST(Vec, OperatorsAndFreeFunctions) {
  const Vec3 a{1, 2, 3}, b{4, 5, 6};
  EXPECT_EQ(a + b, (Vec3{5, 7, 9}));
  EXPECT_EQ(2.0f * a, a * 2.0f);
  EXPECT_EQ(a * b, scale(a, b));
  EXPECT_EQ(-a, (Vec3{-1, -2, -3}));
  EXPECT_EQ(dot(a, b), 32);
  EXPECT_EQ(cross(Vec3::right(), Vec3::up()), Vec3::forward());
  // The factor 2 is clamped to 1 and gives b; unclamped, x becomes 1 + 2 * 3 = 7.
  EXPECT_EQ(lerp(a, b, 2), b);
  EXPECT_EQ(lerpUnclamped(a, b, 2), (Vec3{7, 8, 9}));
  EXPECT_FLOAT_EQ(angle(Vec3::right(), Vec3::forward()), 90);
  // A zero vector has no direction; the angle reads as 0, not NaN.
  EXPECT_EQ(angle(Vec3::zero(), Vec3::forward()), 0);
  EXPECT_EQ(project(a, Vec3{0, 0, 2}), (Vec3{0, 0, 3}));
  EXPECT_EQ(projectOnPlane(a, Vec3::up()), (Vec3{1, 0, 3}));
  EXPECT_EQ(reflect(Vec3{1, -1, 0}, Vec3::up()), (Vec3{1, 1, 0}));
  EXPECT_EQ(vmin(a, Vec3{0, 9, 3}), (Vec3{0, 2, 3}));
  EXPECT_EQ(vmax(a, Vec3{0, 9, 3}), (Vec3{1, 9, 3}));
  EXPECT_EQ(toVec3(Vec2{1, 2}), (Vec3{1, 2, 0}));
  EXPECT_EQ(toVec2(a), (Vec2{1, 2}));
  EXPECT_EQ(toVec4(a, 7), (Vec4{1, 2, 3, 7}));
}

TEST(Vec, IndexOutsideThrows) {
  Vec3 v{1, 2, 3};
  v[2] = 9;
  EXPECT_EQ(v.z, 9);
  // An index equal to the number of components is the first one refused.
  EXPECT_THROW(v[3], std::out_of_range);
  EXPECT_THROW(v[-1], std::out_of_range);
  EXPECT_THROW(Vec2{}[2], std::out_of_range);
  EXPECT_THROW(Vec4{}[4], std::out_of_range);
}

}  // namespace
