/*
 * Checks colour conversion between floats and bytes, and the arithmetic on float colours, where
 * sums may leave the 0 to 1 range but lerp holds its factor within it.
 */
#include <gtest/gtest.h>

#include <cmath>

#include "engine/math/Color.h"

using namespace engine;

namespace {

// Rounds to nearest: 0.5 * 255 = 127.5 gives 128, and 0.998 * 255 = 254.49 gives 254. NaN becomes
// 0.
TEST(Color, ByteConversionRoundsAndClamps) {
  const struct {
    Rgba in;
    Rgba8 out;
  } cases[] = {
      {Rgba::white(), {255, 255, 255, 255}},
      {Rgba::clear(), {0, 0, 0, 0}},
      {{0.5f, 0.2f, 1.5f, -1}, {128, 51, 255, 0}},
      {{NAN, 0.998f, 0.001f, 1}, {0, 254, 0, 255}},
  };
  for (const auto& c : cases) EXPECT_EQ(toRgba8(c.in), c.out) << c.in;
  for (int v : {0, 1, 127, 128, 254, 255}) {
    const Rgba8 b{std::uint8_t(v), std::uint8_t(v), std::uint8_t(v), std::uint8_t(v)};
    EXPECT_EQ(toRgba8(toRgba(b)), b) << v;
  }
}

TEST(Color, ArithmeticAndLerp) {
  // Alpha is added too, 1 + 1 = 2, with no clamping.
  EXPECT_EQ(Rgba::red() + Rgba::green(), (Rgba{1, 1, 0, 2}));
  EXPECT_EQ(Rgba::white() * 0.5f, (Rgba{0.5f, 0.5f, 0.5f, 0.5f}));
  EXPECT_EQ(Rgba::white() * Rgba::red(), Rgba::red());
  EXPECT_EQ(lerp(Rgba::black(), Rgba::white(), 2), Rgba::white());
  EXPECT_EQ(lerp(Rgba::black(), Rgba::white(), 0.5f), (Rgba{0.5f, 0.5f, 0.5f, 1}));
}

}  // namespace
