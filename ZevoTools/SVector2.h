#pragma once
// A 2D vector of signed bytes (-128..127), for grid-sized vectors. Wrapping 8-bit arithmetic.

#include <cstdint>

#include "ZevoTools/CompactVectorMath.h"
#include "engine/math/MathOps.h"
#include "engine/math/Vec.h"

namespace ZevoTools {

struct SVector2 {
  std::int8_t x = 0, y = 0;

  static const SVector2 zero;  ///< (0, 0)
  static const SVector2 one;   ///< (1, 1)
  static const SVector2 up;    ///< (0, 1)
  static const SVector2 Left;  ///< (1, 0): the positive x axis
  static const SVector2 Down;  ///< (0, -1)

  constexpr SVector2() = default;
  /// The two components as given.
  constexpr SVector2(std::int8_t x_, std::int8_t y_) : x(x_), y(y_) {}
  /// Each component truncated towards zero, low 8 bits kept: 200 -> -56, -1.9 -> -1.
  explicit SVector2(engine::Vec2 v) : x(compact::toByte<std::int8_t>(v.x)), y(compact::toByte<std::int8_t>(v.y)) {}

  /// Each component as a float.
  constexpr operator engine::Vec2() const { return {float(x), float(y)}; }
};

inline constexpr SVector2 SVector2::zero{0, 0};
inline constexpr SVector2 SVector2::one{1, 1};
inline constexpr SVector2 SVector2::up{0, 1};
inline constexpr SVector2 SVector2::Left{1, 0};
inline constexpr SVector2 SVector2::Down{0, -1};

/// Every component equal.
constexpr bool operator==(SVector2 a, SVector2 b) { return a.x == b.x && a.y == b.y; }
/// Every component approximately equal to the float's.
inline bool operator==(SVector2 a, engine::Vec2 v) {
  using engine::math::approximately;
  return approximately(a.x, v.x) && approximately(a.y, v.y);
}
/// Each component times the factor reduced to a signed byte (a float truncated first), wrapping.
template <class N, class = std::enable_if_t<std::is_arithmetic_v<N>>>
constexpr SVector2 operator*(SVector2 a, N factor) {
  const auto b = compact::toByte<std::int8_t>(factor);
  return {compact::mul(a.x, b), compact::mul(a.y, b)};
}

}  // namespace ZevoTools
