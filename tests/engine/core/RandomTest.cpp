#include "engine/core/Random.h"

#include <gtest/gtest.h>

#include <climits>
#include <cmath>
#include <set>
#include <vector>

namespace engine {
namespace {

std::vector<uint32_t> draws(uint32_t seed, int n) {
  Random::seed(seed);
  std::vector<uint32_t> out;
  for (int i = 0; i < n; ++i) out.push_back(Random::nextU32());
  return out;
}

TEST(RandomTest, SameSeedGivesSameSequenceAndPinnedValues) {
  EXPECT_EQ(draws(42, 100), draws(42, 100));
  EXPECT_NE(draws(42, 8), draws(43, 8));

  // Pinned so that a change of algorithm, seeding or platform shows up: saved levels and
  // recorded headless runs depend on these sequences.
  EXPECT_EQ(draws(Random::kDefaultSeed, 4), (std::vector<uint32_t>{0xEF33F1F4u, 0xE1F5849Bu, 0x5E16311Au, 0x5C64166Du}));
  EXPECT_EQ(draws(0, 4), (std::vector<uint32_t>{0x99EC51B4u, 0xBF6E1AAAu, 0xD6C6C12Cu, 0xFC94AEB4u}));
  Random::seed(7);
  EXPECT_EQ(Random::value(), 0.700575233f);
  EXPECT_EQ(Random::range(0, 1000), 474);

  // The generator core from a known state: the first outputs of the published algorithm.
  Random::setState(Random::State{{1, 2, 3, 4}});
  EXPECT_EQ(Random::nextU32(), 11520u);
  EXPECT_EQ(Random::nextU32(), 0u);
}

TEST(RandomTest, StateRestoresTheSequence) {
  Random::seed(123);
  Random::nextU32();
  const Random::State saved = Random::state();
  const std::vector<uint32_t> expected{Random::nextU32(), Random::nextU32(), Random::nextU32()};
  Random::seed(999);
  Random::setState(saved);
  EXPECT_EQ(Random::state(), saved);
  EXPECT_EQ((std::vector<uint32_t>{Random::nextU32(), Random::nextU32(), Random::nextU32()}), expected);

  // An all-zero state would make every later draw 0; it falls back to the default seed instead.
  Random::setState(Random::State{});
  std::set<uint32_t> seen;
  for (int i = 0; i < 4; ++i) seen.insert(Random::nextU32());
  EXPECT_GT(seen.size(), 1u);
}

TEST(RandomTest, FloatRangesIncludeBothEndsWhicheverWayRoundTheBoundsAre) {
  Random::seed(1);
  for (int i = 0; i < 20000; ++i) {
    const float v = Random::value();
    ASSERT_GE(v, 0.0f);
    ASSERT_LE(v, 1.0f);
    const float r = Random::range(-2.5f, 4.0f);
    ASSERT_GE(r, -2.5f);
    ASSERT_LE(r, 4.0f);
    const float reversed = Random::range(4.0f, -2.5f);
    ASSERT_GE(reversed, -2.5f);
    ASSERT_LE(reversed, 4.0f);
  }
  // Between two adjacent floats both ends must come up, in either order of the bounds.
  const float lo = 1.0f;
  const float hi = std::nextafter(1.0f, 2.0f);
  for (const bool reversed : {false, true}) {
    std::set<float> seen;
    for (int i = 0; i < 200; ++i) seen.insert(reversed ? Random::range(hi, lo) : Random::range(lo, hi));
    EXPECT_EQ(seen, (std::set<float>{lo, hi})) << "reversed=" << reversed;
  }
  EXPECT_EQ(Random::range(3.0f, 3.0f), 3.0f);
  // Huge spans must not overflow to infinity.
  for (int i = 0; i < 100; ++i) ASSERT_TRUE(std::isfinite(Random::range(-3.0e38f, 3.0e38f)));
}

TEST(RandomTest, IntRangeExcludesTheUpperEndAndMirrorsReversedBounds) {
  struct Case {
    int a, b;
    std::set<int> expected;
  };
  const std::vector<Case> cases{
      {0, 3, {0, 1, 2}}, {-2, 1, {-2, -1, 0}}, {3, 0, {1, 2, 3}},  // b < a: (b, a]
      {5, 5, {5}},       {5, 6, {5}},
  };
  Random::seed(2);
  for (const Case& c : cases) {
    std::set<int> seen;
    for (int i = 0; i < 2000; ++i) seen.insert(Random::range(c.a, c.b));
    EXPECT_EQ(seen, c.expected) << "range(" << c.a << ", " << c.b << ")";
  }
  for (int i = 0; i < 1000; ++i) {
    const int full = Random::range(INT_MIN, INT_MAX);
    ASSERT_LT(full, INT_MAX);
    const int mirrored = Random::range(INT_MAX, INT_MIN);
    ASSERT_GT(mirrored, INT_MIN);
  }
}

TEST(RandomTest, PointsInsideUnitShapesStayInsideAndSpreadAround) {
  Random::seed(3);
  double sx = 0, sy = 0, sz = 0, cx = 0;
  const int n = 5000;
  for (int i = 0; i < n; ++i) {
    const Vec3 p = Random::insideUnitSphere();
    ASSERT_LE(p.x * p.x + p.y * p.y + p.z * p.z, 1.0f);
    sx += p.x;
    sy += p.y;
    sz += p.z;
    const Vec2 q = Random::insideUnitCircle();
    ASSERT_LE(q.x * q.x + q.y * q.y, 1.0f);
    cx += q.x;
  }
  EXPECT_NEAR(sx / n, 0.0, 0.05);
  EXPECT_NEAR(sy / n, 0.0, 0.05);
  EXPECT_NEAR(sz / n, 0.0, 0.05);
  EXPECT_NEAR(cx / n, 0.0, 0.05);
}

}  // namespace
}  // namespace engine
