/*
 * Checks the scalar math helpers against tables of inputs and results worked out by hand. The
 * table tests loop over their rows and stream the inputs into the failure message, so a failing
 * row can be told from its neighbours. The angle rows are in degrees and fix which way round a
 * turn goes, and that an interpolated angle may reach 360 without being wrapped to 0.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <limits>

#include "engine/math/MathOps.h"

using namespace engine::math;

namespace {

// One row for a three-argument helper: the arguments in call order, then the result wanted.
struct Case3 {
  float a, b, c, expected;
};

TEST(MathOps, WrapIsNonNegativeModulo) {
  const struct {
    float x, n, expected;
  } cases[] = {
      {370, 360, 10}, {-10, 360, 350},  {-360, 360, 0},  {720, 360, 0},
      {0, 360, 0},    {-0.5f, 1, 0.5f}, {2.5f, 1, 0.5f}, {-1e-8f, 360, 0},  // rounds up to 360: reads as 0
      {5, 0, 0},                                                            // n == 0: no NaN
  };
  for (const auto& c : cases) {
    EXPECT_FLOAT_EQ(wrap(c.x, c.n), c.expected) << c.x << " mod " << c.n;
    // EXPECT_FLOAT_EQ takes -0 and 0 as equal, so the sign bit is checked apart: wrap(-360, 360)
    // must give +0.
    EXPECT_FALSE(std::signbit(wrap(c.x, c.n))) << c.x << " mod " << c.n;
    EXPECT_EQ(repeat(c.x, c.n), wrap(c.x, c.n));
  }
}

TEST(MathOps, MoveTowardsNeverPassesTarget) {
  const Case3 cases[] = {{0, 10, 3, 3}, {0, 10, 30, 10}, {10, 0, 3, 7}, {10, 0, 10, 0}, {5, 5, 1, 5}};
  for (const auto& c : cases) EXPECT_FLOAT_EQ(moveTowards(c.a, c.b, c.c), c.expected) << c.a << "->" << c.b;
}

TEST(MathOps, AngleHelpersTakeTheShorterWay) {
  const Case3 lerps[] = {
      {0, 180, 1, 180},     {0, -180, 1, 180},  {180, 0, 1, 360},  // exactly 180 apart: the positive way
      {350, 10, 0.5f, 360}, {10, 350, 0.5f, 0}, {0, 90, 2, 90},   {0, 90, -1, 0},  // t clamped, not wrapped
  };
  for (const auto& c : lerps) EXPECT_FLOAT_EQ(lerpAngle(c.a, c.b, c.c), c.expected) << c.a << "->" << c.b;

  const struct {
    float a, b, expected;
  } deltas[] = {{0, 180, 180}, {180, 0, 180}, {350, 10, 20}, {10, 350, -20}, {0, 540, 180}, {0, -190, 170}};
  for (const auto& c : deltas) EXPECT_FLOAT_EQ(deltaAngle(c.a, c.b), c.expected) << c.a << "->" << c.b;

  // From 350 to 10 is 20 degrees: a step of 5 gives 355, while a step of 30 lands on the target as
  // written, 10 and not 370. From 0 to 720 nothing is left to turn, so the result is 720.
  const Case3 moves[] = {{350, 10, 5, 355}, {350, 10, 30, 10}, {10, 350, 5, 5}, {0, 720, 1, 720}};
  for (const auto& c : moves) EXPECT_FLOAT_EQ(moveTowardsAngle(c.a, c.b, c.c), c.expected) << c.a << "->" << c.b;
}

TEST(MathOps, ApproximatelyScalesWithMagnitude) {
  const float tiny = std::numeric_limits<float>::denorm_min();
  // The tolerance grows with the numbers: near 1e6 a gap of 0.5 passes and 2 fails. Against zero
  // only a few of the smallest denormals pass, so even 1e-30 counts as different.
  const struct {
    float a, b;
    bool expected;
  } cases[] = {
      {1, 1 + 5e-7f, true}, {1, 1 + 2e-6f, false}, {1e6f, 1e6f + 0.5f, true}, {1e6f, 1e6f + 2, false},
      {0, 7 * tiny, true},  {0, 8 * tiny, false},  {0, 1e-30f, false},        {-1, 1, false},
  };
  for (const auto& c : cases) EXPECT_EQ(approximately(c.a, c.b), c.expected) << c.a << " ~ " << c.b;
  EXPECT_EQ(kEpsilon, tiny);
}

TEST(MathOps, ClampLerpAndFriends) {
  EXPECT_EQ(clamp(5, 0, 3), 3);
  EXPECT_EQ(clamp01(-2.f), 0.f);
  EXPECT_FLOAT_EQ(lerp(2, 4, 1.5f), 4);
  EXPECT_FLOAT_EQ(lerpUnclamped(2, 4, 1.5f), 5);
  EXPECT_FLOAT_EQ(inverseLerp(2, 4, 3), 0.5f);
  // Equal ends leave no range to divide by; the result is 0, not NaN or infinity.
  EXPECT_EQ(inverseLerp(2, 2, 3), 0.f);
  EXPECT_FLOAT_EQ(smoothStep(0, 10, 0.5f), 5);
  EXPECT_EQ(sign(0.f), 1.f);
  EXPECT_EQ(sign(-0.1f), -1.f);
  // With length 2, an input of 3 has gone up to 2 and come back to 1. The third argument is unused
  // here.
  const Case3 pings[] = {{0, 2, 0, 0}, {1, 2, 0, 1}, {3, 2, 0, 1}, {4, 2, 0, 0}, {-1, 2, 0, 1}};
  for (const auto& c : pings) EXPECT_FLOAT_EQ(pingPong(c.a, c.b), c.expected) << c.a;
}

}  // namespace
