#pragma once
// Shared arithmetic of the byte-sized vectors (BVector3, SVector3, SVector2): numbers reduced to
// their low 8 bits, so every operation wraps like 8-bit arithmetic.

#include <cmath>
#include <cstdint>
#include <type_traits>

namespace ZevoTools::compact {

/// A number truncated towards zero, reduced to the low 8 bits of the byte type B (two's complement
/// for signed). Every float is handled: NaN and infinities give 0, huge values their low bits.
template <class B, class N>
constexpr B toByte(N n) {
  static_assert(std::is_arithmetic_v<N>, "a number is expected");
  if constexpr (std::is_floating_point_v<N>) {
    // fmod of a whole number by 256 is exact, also beyond the range of any integer type.
    const double m = std::fmod(std::trunc(static_cast<double>(n)), 256.0);
    if (!(m == m)) return B(0);  // NaN (and the fmod of an infinity)
    return static_cast<B>(static_cast<int>(m));
  } else {
    return static_cast<B>(n);  // integer narrowing keeps the low bits (C++20)
  }
}

/// Product of two bytes kept to 8 bits.
template <class B>
constexpr B mul(B a, B b) {
  return static_cast<B>(static_cast<int>(a) * static_cast<int>(b));
}
/// Sum of two bytes kept to 8 bits.
template <class B>
constexpr B add(B a, B b) {
  return static_cast<B>(static_cast<int>(a) + static_cast<int>(b));
}

}  // namespace ZevoTools::compact
