/*
 * Feeds query strings to parseUrlOptions and checks the options, speed and ignored names it
 * returns, or the error it fills when it returns nothing. The first two tests pin accepted and
 * refused queries with fixed expectations. The last one uses parseOptions as the reference: each
 * name and value the page accepts is rebuilt as command line arguments, and both results must
 * agree.
 */
#include <gtest/gtest.h>

#include "app/Options.h"
#include "app/UrlOptions.h"

namespace skyfist {
namespace {

TEST(UrlOptions, KnownNamesMeanWhatTheCommandLineMeans) {
  std::string error;
  // The empty piece between the two ampersands is skipped without a trace, while an unknown name
  // lands in the ignored list in query order, with or without a value.
  auto u = parseUrlOptions("?level=3&autoplay=careful&seed=42&levels=2&speed=8&fbclid=x&&utm_source", error);
  ASSERT_TRUE(u) << error;
  EXPECT_EQ(u->options.level, 3);
  EXPECT_EQ(u->options.autoplay, "careful");
  EXPECT_EQ(u->options.seed, 42u);
  EXPECT_EQ(u->options.levels, 2);
  EXPECT_EQ(u->speed, 8);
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
  // %32 is the escape for the digit 2, and the fragment from # on is not part of the value.
  EXPECT_EQ(u->options.level, 2);
}

TEST(UrlOptions, BadValuesAreRefusedWithTheirName) {
  const struct {
    const char* query;
    // Text the error must contain. For speed=4 that is the rule broken, not just the name: the
    // number is fine, but no autoplay goes with it.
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
    EXPECT_NE(error.find(c.mentions), std::string::npos) << c.query << ": " << error;
  }
}

// The page checks its address itself, without the command line's parser. What the page takes,
// the command line takes too and reads alike; the page is the stricter (plain decimal digits only,
// where the command line also reads "+2", " 2" and "0x10"). An empty number leaves it unset on both.
TEST(UrlOptions, WhatTheAddressTakesTheCommandLineTakesAlike) {
  const struct {
    const char* name;
    const char* value;
    // The page's verdict alone; rows with false never reach the command line. The large numbers
    // sit at the type limits: 4294967295 is the largest 32-bit unsigned value, and 2147483648 is
    // one past the largest signed one.
    bool taken;
  } cases[] = {
      {"level", "0", true},
      {"level", "3", true},
      {"level", "", true},
      {"level", "-1", false},
      {"level", "two", false},
      {"level", "1.5", false},
      {"level", "2147483648", false},
      {"level", "--data-dir", false},
      {"level", "+2", false},
      {"level", " 2", false},
      {"level", "0x10", false},
      {"level", "-0", false},
      {"seed", "0", true},
      {"seed", "4294967295", true},
      {"seed", "", true},
      {"seed", "4294967296", false},
      {"seed", "-1", false},
      {"seed", "7x", false},
      {"levels", "1", true},
      {"levels", "1000", true},
      {"levels", "0", false},
      {"levels", "1001", false},
      {"levels", "", false},
      {"autoplay", "", true},
      {"autoplay", "careful", true},
      {"autoplay", "reckless", true},
      {"autoplay", "wild", false},
      {"autoplay", "Careful", false},
  };
  for (const auto& c : cases) {
    const std::string name = c.name, value = c.value, what = name + "=" + value;
    std::string urlError;
    const std::optional<UrlOptions> url = parseUrlOptions(what, urlError);
    // Stops the whole test at the first wrong verdict, so later rows are not tried.
    ASSERT_EQ(url.has_value(), c.taken) << what << ": " << urlError;
    if (!url) {
      EXPECT_NE(urlError.find(name), std::string::npos) << what << ": " << urlError;
      continue;
    }
    std::vector<std::string> args{"skyfist"};
    if (name == "autoplay") {
      // An empty value becomes the bare flag; a mode is joined with = into one argument.
      args.push_back(value.empty() ? "--autoplay" : "--autoplay=" + value);
    } else {
      args.push_back("--" + name);
      args.push_back(value);
    }
    std::vector<const char*> argv;
    // The pointers lead into the strings of args, so args must be complete by now and outlive the
    // parse. Iterating by reference matters: a copy's pointer would dangle.
    for (const std::string& a : args) argv.push_back(a.c_str());
    std::string cliError, help;
    const std::optional<Options> cli = parseOptions(static_cast<int>(argv.size()), argv.data(), cliError, help);
    ASSERT_TRUE(cli) << what << ": the command line refuses what the page takes: " << cliError;
    // All four options are compared for every row, so a value that strayed into another option
    // would show.
    EXPECT_EQ(url->options.level, cli->level) << what;
    EXPECT_EQ(url->options.seed, cli->seed) << what;
    EXPECT_EQ(url->options.levels, cli->levels) << what;
    EXPECT_EQ(url->options.autoplay, cli->autoplay) << what;
  }
}

}  // namespace
}  // namespace skyfist
