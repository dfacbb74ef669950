/*
 * Checks the sine, cosine, tangent and inverse functions of engine::math in three ways: against a
 * table of precomputed results, against the C library at special inputs, and against it again on a
 * long pseudo-random sweep. Ordinary results are compared by counting the doubles that lie between
 * two values, while special values need exact equality, a NaN or a sign bit.
 */
#include "engine/math/Trig.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>

namespace {

namespace m = engine::math;

// Reads both doubles as integers, whose order follows the size of the value. Negative patterns are
// mirrored below zero, so that -0.0 becomes 0 and the smallest negative subnormal becomes -1. Both
// zeros are then 0 apart, and neighbours are 1 apart even across zero.
std::int64_t ulpsBetween(double a, double b) {
  std::int64_t x, y;
  std::memcpy(&x, &a, sizeof x);
  std::memcpy(&y, &b, sizeof y);
  if (x < 0) x = std::numeric_limits<std::int64_t>::min() - x;
  if (y < 0) y = std::numeric_limits<std::int64_t>::min() - y;
  return x > y ? x - y : y - x;
}

// Hard cases against values computed to 3000 bits and rounded: huge arguments (the exact
// reduction), arguments next to multiples of pi/2 (cancellation), the medium-size boundary.
TEST(Trig, HardCasesWithinOneUlp) {
  const struct {
    const char* what;
    // The pointer type also selects the double overload, as sin and others have a float one too.
    double (*f)(double);
    double x, expected;
  } cases[] = {
      {"sin 1e22", m::sin, 1e22, -0x1.b453ab76bf397p-1},
      {"cos 1e22", m::cos, 1e22, 0x1.0be2cef01c8f4p-1},
      {"sin 1e300", m::sin, 1e300, -0x1.a2c16b010e385p-1},
      {"cos max", m::cos, 0x1.fffffffffffffp+1023, -0x1.fffe62ecfab75p-1},
      {"cos near a multiple of pi/2", m::cos, 0x1.6ac5b262ca1ffp+849, -0x1.14ae72e6ba22fp-61},
      {"sin near a multiple of pi/2", m::sin, 0x1.6ac5b262ca1ffp+849, 1.0},
      {"sin pi", m::sin, 0x1.921fb54442d18p+1, 0x1.1a62633145c07p-53},
      {"cos pi/2", m::cos, 0x1.921fb54442d18p+0, 0x1.1a62633145c07p-54},
      {"sin 1e6", m::sin, 1e6, -0x1.6664b2568d867p-2},
      {"cos 1e6", m::cos, 1e6, 0x1.df9df9906d32cp-1},
      {"sin 2.5e6 (past the medium range)", m::sin, 2.5e6, 0x1.8f1e2bdc125fep-1},
      {"tan pi/2", m::tan, 0x1.921fb54442d18p+0, 0x1.d02967c31cdb5p+53},
      {"sin 0.5", m::sin, 0.5, 0x1.eaee8744b05f0p-2},
      {"atan 1e10", m::atan, 1e10, 0x1.921fb543d4de0p+0},
      {"asin 0.99", m::asin, 0.99, 0x1.6de3c6f33d51dp+0},
      {"acos -0.7", m::acos, -0.7, 0x1.2c501446cd5f1p+1},
  };
  for (const auto& c : cases) EXPECT_LE(ulpsBetween(c.f(c.x), c.expected), 1) << c.what;
  // atan2 takes two arguments and so does not fit the table. A negative x puts the angle in the
  // second quadrant, about 2.82.
  EXPECT_LE(ulpsBetween(m::atan2(1.0, -3.0), 0x1.68f095fdf593cp+1), 1);
}

TEST(Trig, SpecialValuesFollowTheCLibrary) {
  const double inf = std::numeric_limits<double>::infinity();
  const double nan = std::numeric_limits<double>::quiet_NaN();
  // -0.0 == 0.0 holds, so only the sign bit can show that the zero kept its sign.
  EXPECT_TRUE(std::signbit(m::sin(-0.0)));
  EXPECT_TRUE(std::signbit(m::tan(-0.0)));
  EXPECT_EQ(m::cos(-0.0), 1.0);
  for (double x : {inf, -inf, nan}) {
    EXPECT_TRUE(std::isnan(m::sin(x)));
    EXPECT_TRUE(std::isnan(m::cos(x)));
    EXPECT_TRUE(std::isnan(m::tan(x)));
  }
  EXPECT_TRUE(std::isnan(m::asin(1.5)));
  EXPECT_TRUE(std::isnan(m::acos(-1.0000001)));
  EXPECT_EQ(m::asin(1.0), std::asin(1.0));
  EXPECT_EQ(m::acos(-1.0), std::acos(-1.0));
  EXPECT_EQ(m::acos(1.0), 0.0);
  EXPECT_EQ(m::atan(inf), std::atan(inf));
  // atan2's quadrants and signed zeros.
  const double quadrants[][2] = {{0.0, 0.0}, {-0.0, 0.0}, {0.0, -0.0}, {-0.0, -0.0}, {1, 0},    {-1, 0},
                                 {0, -1},    {-0.0, -1},  {inf, inf},  {-inf, -inf}, {1, -inf}, {-1, inf}};
  for (const auto& q : quadrants) {
    const double ours = m::atan2(q[0], q[1]), theirs = std::atan2(q[0], q[1]);
    EXPECT_EQ(ours, theirs) << q[0] << ", " << q[1];
    // The equality above cannot tell the zeros apart: (-1, inf) must give -0.0, not 0.0.
    EXPECT_EQ(std::signbit(ours), std::signbit(theirs)) << q[0] << ", " << q[1];
  }
  EXPECT_TRUE(std::isnan(m::atan2(nan, 1.0)));
}

// Every function within 1 ulp of the C library (itself within 1 ulp of the truth) across the
// ranges the game uses and beyond; the float versions round the double result once.
TEST(Trig, AgreesWithTheCLibraryToTheLastBitButOne) {
  // A fixed seed repeats the same samples on every run. It must not be zero, because the shifts
  // and xors below would then yield zero forever.
  std::uint64_t s = 0x9E3779B97F4A7C15ull;
  auto uniform = [&s](double lo, double hi) {
    s ^= s << 13;
    s ^= s >> 7;
    s ^= s << 17;
    // Dropping 11 bits leaves 53, which a double holds exactly; the scale by 2^-53 gives a
    // fraction in [0, 1).
    return lo + (hi - lo) * (static_cast<double>(s >> 11) * 0x1p-53);
  };
  std::int64_t worst = 0;
  int floatMismatches = 0;
  for (int i = 0; i < 20000; ++i) {
    const double wide = uniform(-1e7, 1e7), narrow = uniform(-1, 1), slope = uniform(-50, 50);
    worst = std::max({worst, ulpsBetween(m::sin(wide), std::sin(wide)), ulpsBetween(m::cos(wide), std::cos(wide)),
                      ulpsBetween(m::asin(narrow), std::asin(narrow)), ulpsBetween(m::acos(narrow), std::acos(narrow)),
                      ulpsBetween(m::atan(slope), std::atan(slope)),
                      ulpsBetween(m::atan2(narrow, slope), std::atan2(narrow, slope))});
    // tan gets a looser bound of 2, so it is kept out of worst.
    EXPECT_LE(ulpsBetween(m::tan(narrow), std::tan(narrow)), 2);
    const float f = static_cast<float>(uniform(-100, 100));
    if (m::sin(f) != static_cast<float>(std::sin(static_cast<double>(f)))) ++floatMismatches;
    if (m::atan2(f, 3.0f) != static_cast<float>(std::atan2(static_cast<double>(f), 3.0))) ++floatMismatches;
  }
  EXPECT_LE(worst, 1);
  EXPECT_EQ(floatMismatches, 0);
}

}  // namespace
