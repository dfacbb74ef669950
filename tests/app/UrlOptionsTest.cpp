/*
 * Turns query strings into options and checks them field by field: the options shared with the
 * command line, the playback speed and the names that were not known. A refused query gives no
 * result and leaves its reason in `error`.
 */
#include <gtest/gtest.h>

#include "app/UrlOptions.h"

namespace skyfist {
namespace {

TEST(UrlOptions, KnownNamesMeanWhatTheCommandLineMeans) {
  std::string error;
  auto u = parseUrlOptions("?level=3&autoplay=careful&seed=42&levels=2&speed=8&fbclid=x&&utm_source", error);
  ASSERT_TRUE(u) << error;
  EXPECT_EQ(u->options.level, 3);
  EXPECT_EQ(u->options.autoplay, "careful");
  EXPECT_EQ(u->options.seed, 42u);
  EXPECT_EQ(u->options.levels, 2);
  EXPECT_EQ(u->speed, 8);
  // The empty piece between the two & signs adds nothing here, and utm_source is listed though it
  // has no value.
  EXPECT_EQ(u->ignored, (std::vector<std::string>{"fbclid", "utm_source"}));

  u = parseUrlOptions("", error);
  ASSERT_TRUE(u) << error;
  EXPECT_FALSE(u->options.level);
  EXPECT_TRUE(u->options.autoplay.empty());
  EXPECT_EQ(u->speed, 1);

  // Bare autoplay is careful, as on the command line; escapes are decoded.
  u = parseUrlOptions("autoplay&level=%32#top", error);
  ASSERT_TRUE(u) << error;
  EXPECT_EQ(u->options.autoplay, "careful");
  // %32 is the character 2, and #top is cut off before the value is read.
  EXPECT_EQ(u->options.level, 2);
}

TEST(UrlOptions, BadValuesAreRefusedWithTheirName) {
  const struct {
    const char* query;
    const char* mentions;
  } cases[] = {
      {"?level=-1", "level"},
      {"?level=two", "level"},
      {"?autoplay=wild", "autoplay"},
      {"?seed=abc", "seed"},
      {"?autoplay=careful&speed=0", "speed"},
      {"?autoplay=careful&speed=9x", "speed"},
      {"?speed=4", "autoplay only"},
      // A value can never become another option.
      {"?level=--data-dir", "level"},
  };
  for (const auto& c : cases) {
    std::string error;
    EXPECT_FALSE(parseUrlOptions(c.query, error)) << c.query;
    // For speed=4 the number is fine; the message must say that autoplay is missing.
    EXPECT_NE(error.find(c.mentions), std::string::npos) << c.query << ": " << error;
  }
}

}  // namespace
}  // namespace skyfist
