#pragma once
// A 3D vector of signed bytes (-128..127), for grid-sized vectors. Wrapping 8-bit arithmetic.

#include <cstdint>

#include "ZevoTools/CompactVectorMath.h"
#include "engine/math/MathOps.h"
#include "engine/math/Vec.h"

namespace ZevoTools {

struct SVector3 {
  std::int8_t x = 0, y = 0, z = 0;

  static const SVector3 zero;   ///< (0, 0, 0)
  static const SVector3 one;    ///< (1, 1, 1)
  static const SVector3 up;     ///< (0, 1, 0)
  static const SVector3 Left;   ///< (1, 0, 0): the positive x axis
  static const SVector3 Right;  ///< (0, 0, 1): the positive z axis
  static const SVector3 Back;   ///< (0, 0, -1)
  static const SVector3 Down;   ///< (0, -1, 0)

  constexpr SVector3() = default;
  /// The three components as given.
  constexpr SVector3(std::int8_t x_, std::int8_t y_, std::int8_t z_) : x(x_), y(y_), z(z_) {}
  /// Each component truncated towards zero, low 8 bits kept: 200 -> -56, -1.9 -> -1.
  explicit SVector3(engine::Vec3 v)
      : x(compact::toByte<std::int8_t>(v.x)),
        y(compact::toByte<std::int8_t>(v.y)),
        z(compact::toByte<std::int8_t>(v.z)) {}

  /// Each component as a float.
  constexpr operator engine::Vec3() const { return {float(x), float(y), float(z)}; }
};

inline constexpr SVector3 SVector3::zero{0, 0, 0};
inline constexpr SVector3 SVector3::one{1, 1, 1};
inline constexpr SVector3 SVector3::up{0, 1, 0};
inline constexpr SVector3 SVector3::Left{1, 0, 0};
inline constexpr SVector3 SVector3::Right{0, 0, 1};
inline constexpr SVector3 SVector3::Back{0, 0, -1};
inline constexpr SVector3 SVector3::Down{0, -1, 0};

/// Every component equal.
constexpr bool operator==(SVector3 a, SVector3 b) { return a.x == b.x && a.y == b.y && a.z == b.z; }
/// Every component approximately equal to the float's.
inline bool operator==(SVector3 a, engine::Vec3 v) {
  using engine::math::approximately;
  return approximately(a.x, v.x) && approximately(a.y, v.y) && approximately(a.z, v.z);
}
/// Each component times the factor reduced to a signed byte (a float truncated first), wrapping.
template <class N, class = std::enable_if_t<std::is_arithmetic_v<N>>>
constexpr SVector3 operator*(SVector3 a, N factor) {
  const auto b = compact::toByte<std::int8_t>(factor);
  return {compact::mul(a.x, b), compact::mul(a.y, b), compact::mul(a.z, b)};
}
/// The number reduced to a signed byte (a float truncated first: 1.9 -> 1) added to each
/// component, wrapping.
template <class N, class = std::enable_if_t<std::is_arithmetic_v<N>>>
constexpr SVector3 operator+(SVector3 a, N offset) {
  const auto b = compact::toByte<std::int8_t>(offset);
  return {compact::add(a.x, b), compact::add(a.y, b), compact::add(a.z, b)};
}

}  // namespace ZevoTools
