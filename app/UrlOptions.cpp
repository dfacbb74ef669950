#include "app/UrlOptions.h"

#include <charconv>
#include <cstdint>
#include <limits>
#include <system_error>

namespace skyfist {
namespace {

// Gives 0 to 15, or -1 for a character that is no hex digit, which decode() uses to spot a broken
// escape.
int hexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// application/x-www-form-urlencoded: "+" is a space, "%41" is "A"; a broken escape stays as is.
std::string decode(const std::string& s) {
  std::string out;
  out.reserve(s.size());
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '+') {
      out += ' ';
    } else if (s[i] == '%' && i + 2 < s.size() && hexDigit(s[i + 1]) >= 0 && hexDigit(s[i + 2]) >= 0) {
      // For "%41" this is 4 * 16 + 1 = 65. The two digits are skipped here and the percent sign by
      // the loop's own step.
      out += static_cast<char>(hexDigit(s[i + 1]) * 16 + hexDigit(s[i + 2]));
      i += 2;
    } else {
      out += s[i];
    }
  }
  return out;
}

// A whole number in [lo, hi] in plain decimal digits, nothing before or after them.
template <class N>
std::optional<N> wholeNumber(const std::string& text, N lo, N hi) {
  if (text.empty() || text[0] < '0' || text[0] > '9') return std::nullopt;  // no sign, no space
  N n{};
  const char* end = text.data() + text.size();
  const auto r = std::from_chars(text.data(), end, n);
  if (r.ec != std::errc() || r.ptr != end || n < lo || n > hi) return std::nullopt;
  return n;
}

}  // namespace

// The values are checked here as the command line checks them (tests/app/UrlOptionsTest.cpp holds
// the two to the same answers): the page's module then has no command-line parser to carry.
std::optional<UrlOptions> parseUrlOptions(const std::string& query, std::string& error) {
  std::string q = query;
  if (!q.empty() && q[0] == '?') q.erase(0, 1);
  if (const auto hash = q.find('#'); hash != std::string::npos) q.erase(hash);

  UrlOptions result;
  Options& o = result.options;
  auto refuse = [&error](const std::string& name, const char* expected, const std::string& value) {
    error = "the page's address: " + name + " must be " + expected + ", got \"" + value + "\"";
    return std::nullopt;
  };
  std::optional<std::string> speed;
  std::size_t start = 0;
  while (start <= q.size()) {
    std::size_t end = q.find('&', start);
    if (end == std::string::npos) end = q.size();
    const std::string pair = q.substr(start, end - start);
    start = end + 1;
    if (pair.empty()) continue;
    const std::size_t eq = pair.find('=');
    const std::string name = decode(pair.substr(0, eq));
    const std::string value = eq == std::string::npos ? "" : decode(pair.substr(eq + 1));
    if (name == "level") {
      // Empty: unset, as on the command line.
      if (!(o.level = wholeNumber<int>(value, 0, std::numeric_limits<int>::max())) && !value.empty())
        return refuse(name, "a whole number 0 or more", value);
    } else if (name == "seed") {
      if (!(o.seed = wholeNumber<std::uint32_t>(value, 0, std::numeric_limits<std::uint32_t>::max())) && !value.empty())
        return refuse(name, "a whole number 0..4294967295", value);
    } else if (name == "levels") {
      const std::optional<int> n = wholeNumber<int>(value, 1, 1000);
      if (!n) return refuse(name, "a whole number 1..1000", value);
      o.levels = *n;
    } else if (name == "autoplay") {
      o.autoplay = value.empty() ? "careful" : value;
      if (o.autoplay != "careful" && o.autoplay != "reckless") return refuse(name, "careful or reckless", value);
    } else if (name == "speed") {
      speed = value;
    } else {
      result.ignored.push_back(name);
    }
  }
  if (speed) {
    const std::optional<int> n = wholeNumber<int>(*speed, 1, 100);
    if (!n) return refuse("speed", "a whole number 1..100", *speed);
    if (o.autoplay.empty()) {
      error = "the page's address: speed works with autoplay only (a player's taps keep real time)";
      return std::nullopt;
    }
    result.speed = *n;
  }
  return result;
}

}  // namespace skyfist
