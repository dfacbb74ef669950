#include "engine/core/CharConv.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <version>

// libstdc++ defines the macro only with the floating-point overloads; a library without them
// (libc++ before 14 for to_chars, before 20 for from_chars) leaves it undefined.
#if defined(__cpp_lib_to_chars) && __cpp_lib_to_chars >= 201611L
#define ENGINE_STD_FLOAT_CHARCONV 1
#else
#define ENGINE_STD_FLOAT_CHARCONV 0
#endif

namespace engine {
namespace detail {
namespace {

// ---- writing ------------------------------------------------------------------------------------
//
// The digits come from the C library's correctly rounded conversions: for each digit count P
// from 1 up, the P-digit decimal nearest to v (printf's %.*e) and its two P-digit neighbours are
// read back with strtof; the first P with a candidate that reads back as v gives the shortest
// digits, and among the candidates the nearest one wins (printf rounds exact ties to even).

struct Decimal {
  std::uint64_t digits = 0;  // P significant digits
  int scale = 0;             // value = digits * 10^scale
};

std::uint64_t pow10u(int n) {
  std::uint64_t p = 1;
  while (n-- > 0) p *= 10;
  return p;
}

bool readsBackAs(const Decimal& d, float v) {
  char text[48];
  std::snprintf(text, sizeof text, "%llue%d", static_cast<unsigned long long>(d.digits), d.scale);
  return std::strtof(text, nullptr) == v;
}

// The P-digit decimal just below / above d.
Decimal below(Decimal d, int p) {
  if (d.digits == pow10u(p - 1)) return {pow10u(p) - 1, d.scale - 1};
  return {d.digits - 1, d.scale};
}
Decimal above(Decimal d, int p) {
  if (d.digits == pow10u(p) - 1) return {pow10u(p - 1), d.scale + 1};
  return {d.digits + 1, d.scale};
}

// Shortest digits of a finite positive float, without trailing zeros.
Decimal shortestDigits(float v) {
  for (int p = 1; p <= 9; ++p) {
    char text[48];
    std::snprintf(text, sizeof text, "%.*e", p - 1, static_cast<double>(v));
    Decimal nearest;
    const char* c = text;
    for (; *c && *c != 'e'; ++c) {
      if (*c >= '0' && *c <= '9') nearest.digits = nearest.digits * 10 + static_cast<std::uint64_t>(*c - '0');
    }
    nearest.scale = std::atoi(c + 1) - (p - 1);
    Decimal found{};
    bool ok = false;
    if (readsBackAs(nearest, v)) {
      found = nearest;
      ok = true;
    } else {
      // Only the neighbour on the far side of v can still lie in its rounding interval.
      for (const Decimal& d : {below(nearest, p), above(nearest, p)}) {
        if (readsBackAs(d, v)) {
          found = d;
          ok = true;
          break;
        }
      }
    }
    if (ok) {
      while (found.digits != 0 && found.digits % 10 == 0) {
        found.digits /= 10;
        ++found.scale;
      }
      return found;
    }
  }
  // Nine digits always identify a float; not reached for finite input.
  char text[48];
  std::snprintf(text, sizeof text, "%.8e", static_cast<double>(v));
  Decimal d;
  const char* c = text;
  for (; *c && *c != 'e'; ++c) {
    if (*c >= '0' && *c <= '9') d.digits = d.digits * 10 + static_cast<std::uint64_t>(*c - '0');
  }
  d.scale = std::atoi(c + 1) - 8;
  return d;
}

std::to_chars_result put(char* first, char* last, const std::string& text) {
  if (static_cast<std::size_t>(last - first) < text.size()) return {last, std::errc::value_too_large};
  std::memcpy(first, text.data(), text.size());
  return {first + text.size(), std::errc()};
}

}  // namespace

std::to_chars_result portableFloatToChars(char* first, char* last, float v) {
  std::string text;
  if (std::signbit(v)) text = "-";
  if (std::isnan(v)) return put(first, last, text + "nan");
  if (std::isinf(v)) return put(first, last, text + "inf");
  const float a = std::fabs(v);
  if (a == 0) return put(first, last, text + "0");

  const Decimal d = shortestDigits(a);
  const std::string digits = std::to_string(d.digits);
  const int n = static_cast<int>(digits.size());
  const int exp10 = d.scale + n - 1;  // scientific exponent: d.ddd * 10^exp10

  const int expDigits = std::abs(exp10) >= 100 ? 3 : 2;
  const int scientificLength = n + (n > 1 ? 1 : 0) + 2 + expDigits;
  int fixedLength;
  if (exp10 >= 0) {
    fixedLength = n <= exp10 + 1 ? exp10 + 1 : n + 1;
  } else {
    fixedLength = n + 1 - exp10;
  }

  if (fixedLength <= scientificLength) {
    if (exp10 >= 0 && n <= exp10 + 1) {
      // An integer: fixed notation spells its exact value, not the shortest digits padded with zeros.
      char exact[64];
      std::snprintf(exact, sizeof exact, "%.0f", static_cast<double>(a));
      text += exact;
    } else if (exp10 >= 0) {
      text += digits.substr(0, static_cast<std::size_t>(exp10 + 1));
      text += '.';
      text += digits.substr(static_cast<std::size_t>(exp10 + 1));
    } else {
      text += "0.";
      text.append(static_cast<std::size_t>(-exp10 - 1), '0');
      text += digits;
    }
  } else {
    text += digits[0];
    if (n > 1) {
      text += '.';
      text += digits.substr(1);
    }
    char e[16];
    std::snprintf(e, sizeof e, "e%c%0*d", exp10 < 0 ? '-' : '+', expDigits, std::abs(exp10));
    text += e;
  }
  return put(first, last, text);
}

namespace {

// ---- reading ------------------------------------------------------------------------------------

bool isDigit(char c) { return c >= '0' && c <= '9'; }

bool startsWithNoCase(const char* p, const char* last, const char* word) {
  for (; *word; ++word, ++p) {
    if (p == last) return false;
    char c = *p;
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if (c != *word) return false;
  }
  return true;
}

// The end of the longest prefix of [first, last) in the accepted form, or first if there is none.
// nonzero tells whether a digit of the mantissa is not 0 (so a zero result is an underflow).
const char* scanNumber(const char* first, const char* last, bool& special, bool& nonzero) {
  const char* p = first;
  special = false;
  nonzero = false;
  if (p != last && *p == '-') ++p;
  if (startsWithNoCase(p, last, "inf")) {
    special = true;
    p += 3;
    if (startsWithNoCase(p, last, "inity")) p += 5;
    return p;
  }
  if (startsWithNoCase(p, last, "nan")) {
    special = true;
    p += 3;
    // An optional (n-char-sequence) belongs to the number only when it is closed.
    if (p != last && *p == '(') {
      const char* q = p + 1;
      while (q != last && (isDigit(*q) || (*q >= 'a' && *q <= 'z') || (*q >= 'A' && *q <= 'Z') || *q == '_')) ++q;
      if (q != last && *q == ')') p = q + 1;
    }
    return p;
  }
  bool anyDigit = false;
  while (p != last && isDigit(*p)) {
    anyDigit = true;
    nonzero = nonzero || *p != '0';
    ++p;
  }
  if (p != last && *p == '.') {
    ++p;
    while (p != last && isDigit(*p)) {
      anyDigit = true;
      nonzero = nonzero || *p != '0';
      ++p;
    }
  }
  if (!anyDigit) return first;
  if (p != last && (*p == 'e' || *p == 'E')) {
    const char* q = p + 1;
    if (q != last && (*q == '+' || *q == '-')) ++q;
    if (q != last && isDigit(*q)) {
      while (q != last && isDigit(*q)) ++q;
      p = q;
    }
  }
  return p;
}

template <class T>
std::from_chars_result parseWith(const char* first, const char* last, T& value, T (*convert)(const char*, char**)) {
  bool special = false, nonzero = false;
  const char* end = scanNumber(first, last, special, nonzero);
  if (end == first) return {first, std::errc::invalid_argument};
  // strto* needs a terminated string; the subject is copied so that nothing past last is read.
  const std::string subject(first, end);
  const T v = convert(subject.c_str(), nullptr);
  if (!special && (std::isinf(v) || (v == 0 && nonzero))) return {end, std::errc::result_out_of_range};
  value = v;
  return {end, std::errc()};
}

double toDouble(const char* s, char** e) { return std::strtod(s, e); }
float toFloat(const char* s, char** e) { return std::strtof(s, e); }

}  // namespace

std::from_chars_result portableFloatFromChars(const char* first, const char* last, double& value) {
  return parseWith<double>(first, last, value, toDouble);
}

std::from_chars_result portableFloatFromChars(const char* first, const char* last, float& value) {
  return parseWith<float>(first, last, value, toFloat);
}

}  // namespace detail

#if ENGINE_STD_FLOAT_CHARCONV

std::to_chars_result floatToChars(char* first, char* last, float v) { return std::to_chars(first, last, v); }
std::from_chars_result floatFromChars(const char* first, const char* last, double& value) {
  return std::from_chars(first, last, value);
}
std::from_chars_result floatFromChars(const char* first, const char* last, float& value) {
  return std::from_chars(first, last, value);
}

#else

std::to_chars_result floatToChars(char* first, char* last, float v) {
  return detail::portableFloatToChars(first, last, v);
}
std::from_chars_result floatFromChars(const char* first, const char* last, double& value) {
  return detail::portableFloatFromChars(first, last, value);
}
std::from_chars_result floatFromChars(const char* first, const char* last, float& value) {
  return detail::portableFloatFromChars(first, last, value);
}

#endif

}  // namespace engine
