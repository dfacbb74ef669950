#pragma once
// Floating-point text conversion with std::to_chars / std::from_chars semantics, also where the
// standard library lacks the floating-point overloads. Scene files and saves are written with
// floatToChars, so its output is the same bytes on every platform: the shortest text that reads
// back as the same float, the nearest such text when several qualify, fixed or scientific
// notation, whichever is shorter (fixed on a tie), integers in fixed notation printed exactly.

#include <charconv>
#include <system_error>

namespace engine {

/// Writes the shortest round-trip text of v into [first, last); errc::value_too_large if it does not fit.
std::to_chars_result floatToChars(char* first, char* last, float v);
/// Reads a decimal number (the subject form of strtod without '+', whitespace or hex); inf and nan too.
/// invalid_argument when [first, last) does not start with one; result_out_of_range (value untouched)
/// when its magnitude does not fit.
std::from_chars_result floatFromChars(const char* first, const char* last, double& value);
/// As the double form, for float.
std::from_chars_result floatFromChars(const char* first, const char* last, float& value);

namespace detail {
// The portable implementations, used where the standard library has no floating-point overloads.
// Built everywhere so that tests check them against the standard library where it has them.
std::to_chars_result portableFloatToChars(char* first, char* last, float v);
std::from_chars_result portableFloatFromChars(const char* first, const char* last, double& value);
std::from_chars_result portableFloatFromChars(const char* first, const char* last, float& value);
}  // namespace detail

}  // namespace engine
