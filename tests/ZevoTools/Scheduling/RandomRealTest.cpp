/*
 * Samples RandomReal's draws and checks their bounds, the values they must avoid, and how seeds
 * and float-to-int conversions behave. Draws without a seed take one from a tick source plus the
 * counter tryCount, both static, so the fixture swaps in its own counting clock for each test and
 * takes it out afterwards. Most checks collect many draws and look at which values occur, while
 * the edge cases use spans so narrow that a single result is possible.
 */
#include "ZevoTools/RandomReal.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <set>

#include "engine/core/Random.h"

namespace {

using engine::Vec2;
using engine::Vec3;
using ZevoTools::RandomReal;

/// A clock that advances one tick per read, so runs repeat and no draw reads the wall clock.
class RandomRealTest : public ::testing::Test {
 protected:
  RandomRealTest() {
    RandomReal::setTickSource([this] { return ticks++; });
  }
  // The installed lambda points at this fixture's ticks, so it must be gone before the fixture is.
  ~RandomRealTest() override { RandomReal::setTickSource(nullptr); }

  // A multiset keeps duplicates, so a test can ask how often a value came up as well as whether it
  // did.
  template <class F>
  static auto collect(F draw, int n = 2000) {
    std::multiset<decltype(draw())> seen;
    for (int i = 0; i < n; ++i) seen.insert(draw());
    return seen;
  }

  std::int64_t ticks = 1000;
};

TEST_F(RandomRealTest, IntAndTruncatedRanges) {
  // The upper bound is excluded for integers, so (3, 4) leaves only 3.
  for (int v : collect([] { return RandomReal::Range(3, 4); }, 200)) EXPECT_EQ(v, 3);
  const auto coin = collect([] { return RandomReal::Range(0, 2); }, 200);
  EXPECT_TRUE(coin.count(0) > 0 && coin.count(1) > 0 && coin.size() == coin.count(0) + coin.count(1));

  // Without a last value the draw is truncated, so 2.9 can give at most 2. With one, here -1, it
  // is rounded, so anything above 2.5 gives 3.
  const auto truncated = collect([] { return RandomReal::Range(Vec2{0, 2.9f}); });
  EXPECT_EQ(truncated.count(3), 0u);
  const auto rounded = collect([] { return RandomReal::Range(Vec2{0, 2.9f}, -1); });
  EXPECT_GT(rounded.count(3), 0u);

  int heads = 0;
  for (int i = 0; i < 4000; ++i) heads += RandomReal::FiftyPercent();
  // For 4000 fair flips the standard deviation is about 32, so a margin of 200 is more than six of
  // them.
  EXPECT_NEAR(heads, 2000, 200);
}

TEST_F(RandomRealTest, DrawsThatDifferFromTheLastValue) {
  // The range holds 1 and 2; with 1 ruled out as the last value, 2 is the only answer left.
  for (int i = 0; i < 200; ++i) EXPECT_EQ(RandomReal::Range(1, 3, 1), 2);
  EXPECT_EQ(collect([] { return RandomReal::Range(Vec2{0, 10}, 4); }).count(4), 0u);
  EXPECT_EQ(collect([] { return RandomReal::Range(4, Vec2{0, 10}); }).count(4), 0u);

  // (250, 260) as bytes: 250..255, then 256..260 wrapped to 0..4; never the last value 0.
  for (std::uint8_t b : collect([] { return RandomReal::Range(Vec2{250, 260}, std::uint8_t{0}); })) {
    EXPECT_TRUE((b >= 250) || (b >= 1 && b <= 4)) << int(b);
  }
  for (float f : collect([] { return RandomReal::Range(0.5f, Vec2{0, 1}); }, 500)) EXPECT_FALSE(f == 0.5f);
}

// When no other value exists, the draw must hand back the last one and must not search forever.
// What counts is the span after conversion: 2.2 to 2.4 holds only 2, 256.2 to 256.4 is 256 and
// wraps to byte 0, and 3e9 to 4e9 saturates at the largest int.
TEST_F(RandomRealTest, SpansThatHoldOnlyTheLastValueReturnIt) {
  const float nan = std::numeric_limits<float>::quiet_NaN();
  const float inf = std::numeric_limits<float>::infinity();
  EXPECT_EQ(RandomReal::Range(5, 5, 5), 5);
  EXPECT_EQ(RandomReal::Range(5, 6, 5), 5);
  EXPECT_EQ(RandomReal::Range(6, 5, 6), 6);  // (5, 6] holds only 6
  EXPECT_EQ(RandomReal::Range(Vec2{2.2f, 2.4f}, 2), 2);
  EXPECT_EQ(RandomReal::Range(Vec2{2.5f, 2.5f}, 2), 2);  // an exact half rounds to even
  EXPECT_EQ(RandomReal::Range(Vec2{2.2f, 2.4f}, std::int16_t{2}), 2);
  EXPECT_EQ(RandomReal::Range(Vec2{256.2f, 256.4f}, std::uint8_t{0}), 0);
  EXPECT_EQ(RandomReal::Range(Vec2{3e9f, 4e9f}, std::numeric_limits<int>::max()), std::numeric_limits<int>::max());
  EXPECT_EQ(RandomReal::Range(1.0f, Vec2{1.0f, 1.0f}), 1.0f);
  EXPECT_EQ(RandomReal::Range(Vec2{nan, nan}, 0), 0);
  EXPECT_EQ(RandomReal::Range(Vec2{-inf, inf}, 0), 0);
  // A span that holds another value still finds it.
  EXPECT_EQ(RandomReal::Range(5, 7, 5), 6);
}

TEST_F(RandomRealTest, VectorSpansAreLopsidedDownwards) {
  float minY = 0;
  for (int i = 0; i < 2000; ++i) {
    const Vec3 v = RandomReal::V3Randomizer(Vec3{2, 2, 2});
    EXPECT_TRUE(v.x >= -2 && v.x <= 2 && v.z >= -2 && v.z <= 2);
    EXPECT_TRUE(v.y >= -1 && v.y <= 2);
    minY = std::min(minY, v.y);
  }
  // The bounds above would also hold if y never went below zero; this shows that draws really get
  // near -1, half the depth of x and z.
  EXPECT_LT(minY, -0.9f);
  for (int i = 0; i < 200; ++i) {
    const Vec3 v = RandomReal::V3RandomizerMin1(3);
    EXPECT_TRUE(v.x >= 1 && v.x <= 3 && v.y >= 1 && v.y <= 3 && v.z >= 1 && v.z <= 3);
  }
}

TEST_F(RandomRealTest, SeededFormsRepeat) {
  EXPECT_EQ(RandomReal::V3Randomizer(Vec3{3, 4, 5}, 42), RandomReal::V3Randomizer(Vec3{3, 4, 5}, 42));
  EXPECT_EQ(RandomReal::Rangef(Vec2{0, 100}, 7), RandomReal::Rangef(Vec2{0, 100}, 7));
  // Each axis starts from the same generator state.
  const Vec3 v = RandomReal::V3Randomizer(Vec3{1, 1, 1}, 9);
  // With equal spans, the same generator state gives equal values. y is left out because its span
  // is different.
  EXPECT_EQ(v.x, v.z);
}

TEST_F(RandomRealTest, ClockSeedsAdvanceWithTheCounter) {
  RandomReal::setTickSource([] { return std::int64_t{0x1234'0000'0005}; });  // a clock standing still
  // The counter carries over from earlier tests, so its value is read, not assumed to be zero.
  const std::uint8_t start = RandomReal::tryCount;
  const std::uint32_t a = RandomReal::NextClockSeed();
  const std::uint32_t b = RandomReal::NextClockSeed();
  EXPECT_EQ(b, a + 1);
  EXPECT_EQ(a, 5u + start);  // the low 32 bits of the ticks, plus the counter
  // Together with the two calls above this makes 256, which brings the 8-bit counter back to where
  // it began.
  for (int i = 0; i < 254; ++i) RandomReal::NextClockSeed();
  EXPECT_EQ(RandomReal::tryCount, start);
}

TEST_F(RandomRealTest, AnInjectedClockMakesRunsRepeat) {
  auto run = [this] {
    // Clock and counter both go into the seed, so both have to be reset for the second run to
    // match.
    ticks = 77;
    RandomReal::tryCount = 0;
    std::vector<float> out;
    for (int i = 0; i < 20; ++i) out.push_back(RandomReal::Rangef(0.0f, 1.0f));
    return out;
  };
  EXPECT_EQ(run(), run());
}

TEST_F(RandomRealTest, OutOfRangeConversionsSaturate) {
  EXPECT_EQ(RandomReal::truncateToInt(3e9f), std::numeric_limits<int>::max());
  EXPECT_EQ(RandomReal::truncateToInt(-3e9f), std::numeric_limits<int>::min());
  // Truncation goes towards zero, so -2.9 gives -2. Rounding below takes exact halves to the even
  // neighbour: 3.5 to 4 and -2.5 to -2.
  EXPECT_EQ(RandomReal::truncateToInt(-2.9f), -2);
  EXPECT_EQ(RandomReal::roundToInt(std::numeric_limits<float>::quiet_NaN()), 0);
  EXPECT_EQ(RandomReal::roundToInt(3.5f), 4);
  EXPECT_EQ(RandomReal::roundToInt(-2.5f), -2);
}

}  // namespace
