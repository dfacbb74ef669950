#pragma once
// A 3D vector of unsigned bytes (0..255), for grid-sized vectors. Wrapping 8-bit arithmetic.

#include <cstdint>

#include "ZevoTools/CompactVectorMath.h"
#include "engine/math/MathOps.h"
#include "engine/math/Vec.h"

namespace ZevoTools {

struct BVector3 {
  std::uint8_t x = 0, y = 0, z = 0;

  static const BVector3 zero;   ///< (0, 0, 0)
  static const BVector3 one;    ///< (1, 1, 1)
  static const BVector3 up;     ///< (0, 1, 0)
  static const BVector3 Left;   ///< (1, 0, 0): the positive x axis
  static const BVector3 Right;  ///< (0, 0, 1): the positive z axis

  constexpr BVector3() = default;
  /// The three components as given.
  constexpr BVector3(std::uint8_t x_, std::uint8_t y_, std::uint8_t z_) : x(x_), y(y_), z(z_) {}
  /// Each component truncated towards zero, low 8 bits kept: 300 -> 44, -1.9 -> 255.
  explicit BVector3(engine::Vec3 v)
      : x(compact::toByte<std::uint8_t>(v.x)),
        y(compact::toByte<std::uint8_t>(v.y)),
        z(compact::toByte<std::uint8_t>(v.z)) {}

  /// Each component as a float.
  constexpr operator engine::Vec3() const { return {float(x), float(y), float(z)}; }
};

inline constexpr BVector3 BVector3::zero{0, 0, 0};
inline constexpr BVector3 BVector3::one{1, 1, 1};
inline constexpr BVector3 BVector3::up{0, 1, 0};
inline constexpr BVector3 BVector3::Left{1, 0, 0};
inline constexpr BVector3 BVector3::Right{0, 0, 1};

/// Every component equal.
constexpr bool operator==(BVector3 a, BVector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
/// Every component approximately equal to the float's.
inline bool operator==(BVector3 a, engine::Vec3 v) {
  using engine::math::approximately;
  return approximately(a.x, v.x) && approximately(a.y, v.y) && approximately(a.z, v.z);
}
/// Each component times the factor reduced to a byte (a float truncated first: 1.9 -> 1), wrapping.
template <class N, class = std::enable_if_t<std::is_arithmetic_v<N>>>
constexpr BVector3 operator*(BVector3 a, N factor) {
  const auto b = compact::toByte<std::uint8_t>(factor);
  return {compact::mul(a.x, b), compact::mul(a.y, b), compact::mul(a.z, b)};
}

}  // namespace ZevoTools
