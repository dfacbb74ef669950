#include "engine/core/CharConv.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstring>
#include <limits>
#include <string>
#include <version>

namespace {

std::string portableText(float v) {
  char buf[64];
  auto r = engine::detail::portableFloatToChars(buf, buf + sizeof buf, v);
  EXPECT_EQ(r.ec, std::errc());
  return std::string(buf, r.ptr);
}

float fromBits(std::uint32_t u) {
  float f;
  std::memcpy(&f, &u, sizeof f);
  return f;
}

// Where fixed and scientific notation trade places, exact integers, ties between two shortest
// candidates, the ends of the range: the text scene files hold must not move by a byte.
TEST(CharConv, PortableWriterSpellsShortestText) {
  const struct {
    float value;
    const char* text;
  } cases[] = {
      {0.0f, "0"},
      {-0.0f, "-0"},
      {1.0f, "1"},
      {0.1f, "0.1"},
      {-2.5f, "-2.5"},
      {123.456f, "123.456"},
      {0.001f, "0.001"},   // fixed and scientific are equally long: fixed
      {0.0001f, "1e-04"},  // scientific is shorter
      {10000.0f, "10000"},
      {100000.0f, "1e+05"},
      {123456792.0f, "123456792"},  // integers are spelled exactly, not padded shortest digits
      {1048576.25f, "1048576.2"},   // two 8-digit texts read back; the even one
      {1.5e-5f, "1.5e-05"},
      {3.4028235e38f, "3.4028235e+38"},
      {1.17549435e-38f, "1.1754944e-38"},
      {fromBits(1), "1e-45"},
      {std::numeric_limits<float>::infinity(), "inf"},
      {-std::numeric_limits<float>::infinity(), "-inf"},
      {std::numeric_limits<float>::quiet_NaN(), "nan"},
  };
  for (const auto& c : cases) EXPECT_EQ(portableText(c.value), c.text) << c.text;
}

TEST(CharConv, PortableWriterRefusesTooSmallBuffer) {
  char buf[4];
  auto r = engine::detail::portableFloatToChars(buf, buf + sizeof buf, 123.456f);
  EXPECT_EQ(r.ec, std::errc::value_too_large);
  EXPECT_EQ(r.ptr, buf + sizeof buf);
}

TEST(CharConv, PortableReaderAcceptsWhatTheStandardFormAccepts) {
  const struct {
    const char* text;
    std::errc ec;
    std::size_t used;  // characters consumed
    double value;
  } cases[] = {
      {"1.5", std::errc(), 3, 1.5},
      {"-0.25e2x", std::errc(), 7, -25.0},
      {"7e", std::errc(), 1, 7.0},  // a dangling exponent marker is not part of the number
      {"7e+", std::errc(), 1, 7.0},
      {".5", std::errc(), 2, 0.5},
      {"5.", std::errc(), 2, 5.0},
      {"1e400", std::errc::result_out_of_range, 5, 99.0},  // value left as it was
      {"1e-400", std::errc::result_out_of_range, 6, 99.0},
      {"0e-400", std::errc(), 6, 0.0},
      {"+1", std::errc::invalid_argument, 0, 99.0},
      {" 1", std::errc::invalid_argument, 0, 99.0},
      {"-", std::errc::invalid_argument, 0, 99.0},
      {".", std::errc::invalid_argument, 0, 99.0},
      {"-Infinity", std::errc(), 9, -std::numeric_limits<double>::infinity()},
  };
  for (const auto& c : cases) {
    double v = 99.0;
    const std::size_t n = std::strlen(c.text);
    auto r = engine::detail::portableFloatFromChars(c.text, c.text + n, v);
    EXPECT_EQ(r.ec, c.ec) << c.text;
    EXPECT_EQ(static_cast<std::size_t>(r.ptr - c.text), c.used) << c.text;
    EXPECT_EQ(v, c.value) << c.text;
  }
  double v = 0;
  const char text[] = "12345";
  auto r = engine::detail::portableFloatFromChars(text, text + 2, v);  // stops at the given end
  EXPECT_EQ(r.ptr, text + 2);
  EXPECT_EQ(v, 12.0);
}

#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
// Where the standard library has the floating-point overloads, the portable code must agree with
// it byte for byte: a spread of bit patterns over every exponent, both signs.
TEST(CharConv, PortableCodeMatchesStandardLibrary) {
  int mismatches = 0;
  for (std::uint64_t u = 1; u < 0x100000000ull && mismatches < 5; u += 65521) {
    const float f = fromBits(static_cast<std::uint32_t>(u));
    if (std::isnan(f)) continue;
    char a[64], b[64];
    auto ra = std::to_chars(a, a + sizeof a, f);
    auto rb = engine::detail::portableFloatToChars(b, b + sizeof b, f);
    const std::string sa(a, ra.ptr), sb(b, rb.ptr);
    double da = 0, db = 0;
    std::from_chars(a, ra.ptr, da);
    engine::detail::portableFloatFromChars(a, ra.ptr, db);
    if (sa != sb || da != db) {
      ++mismatches;
      ADD_FAILURE() << "bits " << u << ": standard " << sa << ", portable " << sb;
    }
  }
}
#endif

}  // namespace
