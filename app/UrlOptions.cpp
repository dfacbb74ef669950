/*
 * Turns a page's query string into the same Options the command line gives. The query is split at
 * "&" and "=", the parts are decoded, and known names are rebuilt as an argument list for
 * parseOptions. Speed is held back and checked afterwards, because its rule depends on the parsed
 * autoplay; unknown names are collected instead of refused.
 */
#include "app/UrlOptions.h"

#include <cstdlib>
#include <utility>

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

}  // namespace

std::optional<UrlOptions> parseUrlOptions(const std::string& query, std::string& error) {
  std::string q = query;
  if (!q.empty() && q[0] == '?') q.erase(0, 1);
  // Cut before decoding, so an escaped "%23" stays part of a value.
  if (const auto hash = q.find('#'); hash != std::string::npos) q.erase(hash);

  UrlOptions result;
  // Each known name becomes its command-line option, so the values meet the same checks.
  std::vector<std::string> args{"skyfist"};
  std::optional<std::string> speed;
  std::size_t start = 0;
  // The last pair sets start to size + 1, which ends the loop. An empty query or a trailing "&"
  // gives one empty pair, which is skipped.
  while (start <= q.size()) {
    std::size_t end = q.find('&', start);
    if (end == std::string::npos) end = q.size();
    const std::string pair = q.substr(start, end - start);
    start = end + 1;
    if (pair.empty()) continue;
    const std::size_t eq = pair.find('=');
    // Decoded only after the split, so "%26" or "%3D" inside a value cannot divide it. Without "="
    // the whole pair is the name.
    const std::string name = decode(pair.substr(0, eq));
    const std::string value = eq == std::string::npos ? "" : decode(pair.substr(eq + 1));
    if (name == "level" || name == "seed" || name == "levels") {
      args.push_back("--" + name);
      args.push_back(value);
    } else if (name == "autoplay") {
      args.push_back(value.empty() ? "--autoplay" : "--autoplay=" + value);
    } else if (name == "speed") {
      speed = value;
    } else {
      result.ignored.push_back(name);
    }
  }
  // Holds pointers into the strings of args, so it is filled only when args no longer grows.
  std::vector<const char*> argv;
  for (const std::string& a : args) argv.push_back(a.c_str());
  std::string help;
  std::optional<Options> o = parseOptions(static_cast<int>(argv.size()), argv.data(), error, help);
  if (!o) {
    if (error.empty()) error = "the page's address asks for help, which the page has none of";
    error = "the page's address: " + error;
    return std::nullopt;
  }
  result.options = std::move(*o);
  if (speed) {
    char* end = nullptr;
    // "5x" leaves end at the "x" and is refused; a number too big for long comes back as the
    // largest long and fails the upper bound.
    const long n = std::strtol(speed->c_str(), &end, 10);
    if (speed->empty() || *end != '\0' || n < 1 || n > 100) {
      error = "the page's address: speed must be a whole number 1..100, got \"" + *speed + "\"";
      return std::nullopt;
    }
    // Looks at the parsed options, so "speed=4&autoplay" works in either order.
    if (result.options.autoplay.empty()) {
      error = "the page's address: speed works with autoplay only (a player's taps keep real time)";
      return std::nullopt;
    }
    result.speed = static_cast<int>(n);
  }
  return result;
}

}  // namespace skyfist
