#pragma once
// Colours: Rgba (floats, components nominally 0..1) and Rgba8 (bytes, as stored in textures).

#include <cmath>
#include <cstdint>
#include <ostream>

#include "engine/math/MathOps.h"

namespace engine {

struct Rgba {
  float r = 0, g = 0, b = 0, a = 1;

  /// Opaque white.
  static constexpr Rgba white() { return {1, 1, 1, 1}; }
  /// Opaque black.
  static constexpr Rgba black() { return {0, 0, 0, 1}; }
  /// Opaque pure red.
  static constexpr Rgba red() { return {1, 0, 0, 1}; }
  /// Opaque pure green.
  static constexpr Rgba green() { return {0, 1, 0, 1}; }
  /// Opaque pure blue.
  static constexpr Rgba blue() { return {0, 0, 1, 1}; }
  /// Fully transparent black.
  static constexpr Rgba clear() { return {0, 0, 0, 0}; }
  /// The warm yellow of the palette the scenes were authored with (235/255 green, 4/255 blue).
  static constexpr Rgba yellow() { return {1, 235.0f / 255.0f, 4.0f / 255.0f, 1}; }
  /// Opaque middle gray.
  static constexpr Rgba gray() { return {0.5f, 0.5f, 0.5f, 1}; }

  bool operator==(const Rgba&) const = default;
};

/// Component-wise sum (alpha too).
constexpr Rgba operator+(Rgba x, Rgba y) { return {x.r + y.r, x.g + y.g, x.b + y.b, x.a + y.a}; }
/// Component-wise difference (alpha too).
constexpr Rgba operator-(Rgba x, Rgba y) { return {x.r - y.r, x.g - y.g, x.b - y.b, x.a - y.a}; }
/// Component-wise product (a tint).
constexpr Rgba operator*(Rgba x, Rgba y) { return {x.r * y.r, x.g * y.g, x.b * y.b, x.a * y.a}; }
/// Every component times s.
constexpr Rgba operator*(Rgba x, float s) { return {x.r * s, x.g * s, x.b * s, x.a * s}; }
/// Every component times s.
constexpr Rgba operator*(float s, Rgba x) { return x * s; }
/// Every component divided by s.
constexpr Rgba operator/(Rgba x, float s) { return {x.r / s, x.g / s, x.b / s, x.a / s}; }
/// Adds y component-wise.
constexpr Rgba& operator+=(Rgba& x, Rgba y) { return x = x + y; }
/// Subtracts y component-wise.
constexpr Rgba& operator-=(Rgba& x, Rgba y) { return x = x - y; }
/// Multiplies every component by s.
constexpr Rgba& operator*=(Rgba& x, float s) { return x = x * s; }

/// x + (y - x) * t per component, t clamped to [0, 1].
inline Rgba lerp(Rgba x, Rgba y, float t) {
  t = math::clamp01(t);
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}
/// x + (y - x) * t per component, t not clamped.
constexpr Rgba lerpUnclamped(Rgba x, Rgba y, float t) {
  return {x.r + (y.r - x.r) * t, x.g + (y.g - x.g) * t, x.b + (y.b - x.b) * t, x.a + (y.a - x.a) * t};
}

struct Rgba8 {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;

  bool operator==(const Rgba8&) const = default;
};

namespace detail {
// 0..1 to a byte, rounded; out-of-range values clamp, NaN reads as 0.
inline std::uint8_t toByte(float c) {
  if (!(c > 0.0f)) return 0;
  if (c >= 1.0f) return 255;
  return static_cast<std::uint8_t>(std::lround(c * 255.0f));
}
}  // namespace detail

/// Each component clamped to 0..1, times 255, rounded.
inline Rgba8 toRgba8(Rgba c) {
  return {detail::toByte(c.r), detail::toByte(c.g), detail::toByte(c.b), detail::toByte(c.a)};
}
/// Each component / 255.
constexpr Rgba toRgba(Rgba8 c) { return {c.r / 255.0f, c.g / 255.0f, c.b / 255.0f, c.a / 255.0f}; }

/// Writes the value as text, for messages and test output.
inline std::ostream& operator<<(std::ostream& os, Rgba c) {
  return os << "rgba(" << c.r << ", " << c.g << ", " << c.b << ", " << c.a << ')';
}
/// Writes the value as text, for messages and test output.
inline std::ostream& operator<<(std::ostream& os, Rgba8 c) {
  return os << "rgba8(" << int(c.r) << ", " << int(c.g) << ", " << int(c.b) << ", " << int(c.a) << ')';
}

}  // namespace engine
