#pragma once
// Plain float vectors. Aggregates (Vec3{1, 2, 3}); equality is exact; lengths below 0.00001 do not
// normalise (the result is the zero vector). Vec2 <-> Vec3 <-> Vec4 only through the explicit
// toVec* functions, so a dropped z is always visible at the call site.
//
//   Vec2 / Vec3 / Vec4 ........ types, operators, statics
//   free functions ............ dot, cross, distance, math::finite, lerp, moveTowards, angle, project, ...
//   conversions, printing ..... toVec2/toVec3/toVec4, operator<<

#include <cmath>
#include <ostream>
#include <stdexcept>

#include "engine/math/MathOps.h"
#include "engine/math/Trig.h"

namespace engine {

/// Threshold below which a length counts as zero for normalisation.
inline constexpr float kNormalizeEpsilon = 0.00001f;

// ---------------------------------------------------------------------------------------------
// Vec2

struct Vec2 {
  float x = 0, y = 0;

  /// All components 0.
  static constexpr Vec2 zero() { return {0, 0}; }
  /// All components 1.
  static constexpr Vec2 one() { return {1, 1}; }
  /// The unit vector along +y.
  static constexpr Vec2 up() { return {0, 1}; }
  /// The unit vector along -y.
  static constexpr Vec2 down() { return {0, -1}; }
  /// The unit vector along -x.
  static constexpr Vec2 left() { return {-1, 0}; }
  /// The unit vector along +x.
  static constexpr Vec2 right() { return {1, 0}; }

  /// Component by index (x first); throws std::out_of_range outside the components.
  float& operator[](int i) {
    switch (i) {
      case 0: return x;
      case 1: return y;
    }
    throw std::out_of_range("Vec2 index");
  }
  /// Component by index (x first); throws std::out_of_range outside the components.
  float operator[](int i) const { return const_cast<Vec2&>(*this)[i]; }

  /// Squared length (no square root).
  float sqrMagnitude() const { return x * x + y * y; }
  /// Length.
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  /// The unit vector of the same direction; zero when the length is kNormalizeEpsilon or less.
  Vec2 normalized() const {
    const float len = magnitude();
    return len > kNormalizeEpsilon ? Vec2{x / len, y / len} : Vec2{};
  }
  /// Normalizes in place (see normalized()).
  void normalize() { *this = normalized(); }

  bool operator==(const Vec2&) const = default;
};

/// Component-wise sum.
constexpr Vec2 operator+(Vec2 a, Vec2 b) { return {a.x + b.x, a.y + b.y}; }
/// Component-wise difference.
constexpr Vec2 operator-(Vec2 a, Vec2 b) { return {a.x - b.x, a.y - b.y}; }
/// Every component negated.
constexpr Vec2 operator-(Vec2 a) { return {-a.x, -a.y}; }
/// Every component times s.
constexpr Vec2 operator*(Vec2 a, float s) { return {a.x * s, a.y * s}; }
/// Every component times s.
constexpr Vec2 operator*(float s, Vec2 a) { return {a.x * s, a.y * s}; }
/// Every component divided by s.
constexpr Vec2 operator/(Vec2 a, float s) { return {a.x / s, a.y / s}; }
/// s divided by each component.
constexpr Vec2 operator/(float s, Vec2 a) { return {s / a.x, s / a.y}; }
/// Component-wise product.
constexpr Vec2 operator*(Vec2 a, Vec2 b) { return {a.x * b.x, a.y * b.y}; }
/// Component-wise quotient.
constexpr Vec2 operator/(Vec2 a, Vec2 b) { return {a.x / b.x, a.y / b.y}; }
/// Adds b component-wise.
constexpr Vec2& operator+=(Vec2& a, Vec2 b) { return a = a + b; }
/// Subtracts b component-wise.
constexpr Vec2& operator-=(Vec2& a, Vec2 b) { return a = a - b; }
/// Multiplies every component by s.
constexpr Vec2& operator*=(Vec2& a, float s) { return a = a * s; }
/// Divides every component by s.
constexpr Vec2& operator/=(Vec2& a, float s) { return a = a / s; }
/// Multiplies component-wise by b.
constexpr Vec2& operator*=(Vec2& a, Vec2 b) { return a = a * b; }

// ---------------------------------------------------------------------------------------------
// Vec3

struct Vec3 {
  float x = 0, y = 0, z = 0;

  /// All components 0.
  static constexpr Vec3 zero() { return {0, 0, 0}; }
  /// All components 1.
  static constexpr Vec3 one() { return {1, 1, 1}; }
  /// The unit vector along +y.
  static constexpr Vec3 up() { return {0, 1, 0}; }
  /// The unit vector along -y.
  static constexpr Vec3 down() { return {0, -1, 0}; }
  /// The unit vector along -x.
  static constexpr Vec3 left() { return {-1, 0, 0}; }
  /// The unit vector along +x.
  static constexpr Vec3 right() { return {1, 0, 0}; }
  /// The unit vector along +z.
  static constexpr Vec3 forward() { return {0, 0, 1}; }
  /// The unit vector along -z.
  static constexpr Vec3 back() { return {0, 0, -1}; }

  /// Component by index (x first); throws std::out_of_range outside the components.
  float& operator[](int i) {
    switch (i) {
      case 0: return x;
      case 1: return y;
      case 2: return z;
    }
    throw std::out_of_range("Vec3 index");
  }
  /// Component by index (x first); throws std::out_of_range outside the components.
  float operator[](int i) const { return const_cast<Vec3&>(*this)[i]; }

  /// Squared length (no square root).
  float sqrMagnitude() const { return x * x + y * y + z * z; }
  /// Length.
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  /// The unit vector of the same direction; zero when the length is kNormalizeEpsilon or less.
  Vec3 normalized() const {
    const float len = magnitude();
    return len > kNormalizeEpsilon ? Vec3{x / len, y / len, z / len} : Vec3{};
  }
  /// Normalizes in place (see normalized()).
  void normalize() { *this = normalized(); }

  bool operator==(const Vec3&) const = default;
};

/// Component-wise sum.
constexpr Vec3 operator+(Vec3 a, Vec3 b) { return {a.x + b.x, a.y + b.y, a.z + b.z}; }
/// Component-wise difference.
constexpr Vec3 operator-(Vec3 a, Vec3 b) { return {a.x - b.x, a.y - b.y, a.z - b.z}; }
/// Every component negated.
constexpr Vec3 operator-(Vec3 a) { return {-a.x, -a.y, -a.z}; }
/// Every component times s.
constexpr Vec3 operator*(Vec3 a, float s) { return {a.x * s, a.y * s, a.z * s}; }
/// Every component times s.
constexpr Vec3 operator*(float s, Vec3 a) { return {a.x * s, a.y * s, a.z * s}; }
/// Every component divided by s.
constexpr Vec3 operator/(Vec3 a, float s) { return {a.x / s, a.y / s, a.z / s}; }
/// s divided by each component.
constexpr Vec3 operator/(float s, Vec3 a) { return {s / a.x, s / a.y, s / a.z}; }
/// Component-wise product.
constexpr Vec3 operator*(Vec3 a, Vec3 b) { return {a.x * b.x, a.y * b.y, a.z * b.z}; }
/// Component-wise quotient.
constexpr Vec3 operator/(Vec3 a, Vec3 b) { return {a.x / b.x, a.y / b.y, a.z / b.z}; }
/// Adds b component-wise.
constexpr Vec3& operator+=(Vec3& a, Vec3 b) { return a = a + b; }
/// Subtracts b component-wise.
constexpr Vec3& operator-=(Vec3& a, Vec3 b) { return a = a - b; }
/// Multiplies every component by s.
constexpr Vec3& operator*=(Vec3& a, float s) { return a = a * s; }
/// Divides every component by s.
constexpr Vec3& operator/=(Vec3& a, float s) { return a = a / s; }
/// Multiplies component-wise by b.
constexpr Vec3& operator*=(Vec3& a, Vec3 b) { return a = a * b; }

// ---------------------------------------------------------------------------------------------
// Vec4

struct Vec4 {
  float x = 0, y = 0, z = 0, w = 0;

  /// All components 0.
  static constexpr Vec4 zero() { return {0, 0, 0, 0}; }
  /// All components 1.
  static constexpr Vec4 one() { return {1, 1, 1, 1}; }

  /// Component by index (x first); throws std::out_of_range outside the components.
  float& operator[](int i) {
    switch (i) {
      case 0: return x;
      case 1: return y;
      case 2: return z;
      case 3: return w;
    }
    throw std::out_of_range("Vec4 index");
  }
  /// Component by index (x first); throws std::out_of_range outside the components.
  float operator[](int i) const { return const_cast<Vec4&>(*this)[i]; }

  /// Squared length (no square root).
  float sqrMagnitude() const { return x * x + y * y + z * z + w * w; }
  /// Length.
  float magnitude() const { return std::sqrt(sqrMagnitude()); }
  /// The unit vector of the same direction; zero when the length is kNormalizeEpsilon or less.
  Vec4 normalized() const {
    const float len = magnitude();
    return len > kNormalizeEpsilon ? Vec4{x / len, y / len, z / len, w / len} : Vec4{};
  }
  /// Normalizes in place (see normalized()).
  void normalize() { *this = normalized(); }

  bool operator==(const Vec4&) const = default;
};

/// Component-wise sum.
constexpr Vec4 operator+(Vec4 a, Vec4 b) { return {a.x + b.x, a.y + b.y, a.z + b.z, a.w + b.w}; }
/// Component-wise difference.
constexpr Vec4 operator-(Vec4 a, Vec4 b) { return {a.x - b.x, a.y - b.y, a.z - b.z, a.w - b.w}; }
/// Every component negated.
constexpr Vec4 operator-(Vec4 a) { return {-a.x, -a.y, -a.z, -a.w}; }
/// Every component times s.
constexpr Vec4 operator*(Vec4 a, float s) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
/// Every component times s.
constexpr Vec4 operator*(float s, Vec4 a) { return {a.x * s, a.y * s, a.z * s, a.w * s}; }
/// Every component divided by s.
constexpr Vec4 operator/(Vec4 a, float s) { return {a.x / s, a.y / s, a.z / s, a.w / s}; }
/// s divided by each component.
constexpr Vec4 operator/(float s, Vec4 a) { return {s / a.x, s / a.y, s / a.z, s / a.w}; }
/// Component-wise product.
constexpr Vec4 operator*(Vec4 a, Vec4 b) { return {a.x * b.x, a.y * b.y, a.z * b.z, a.w * b.w}; }
/// Component-wise quotient.
constexpr Vec4 operator/(Vec4 a, Vec4 b) { return {a.x / b.x, a.y / b.y, a.z / b.z, a.w / b.w}; }
/// Adds b component-wise.
constexpr Vec4& operator+=(Vec4& a, Vec4 b) { return a = a + b; }
/// Subtracts b component-wise.
constexpr Vec4& operator-=(Vec4& a, Vec4 b) { return a = a - b; }
/// Multiplies every component by s.
constexpr Vec4& operator*=(Vec4& a, float s) { return a = a * s; }
/// Divides every component by s.
constexpr Vec4& operator/=(Vec4& a, float s) { return a = a / s; }
/// Multiplies component-wise by b.
constexpr Vec4& operator*=(Vec4& a, Vec4 b) { return a = a * b; }

// ---------------------------------------------------------------------------------------------
// Free functions

/// Component-wise product.
constexpr Vec2 scale(Vec2 a, Vec2 b) { return a * b; }
/// Component-wise product.
constexpr Vec3 scale(Vec3 a, Vec3 b) { return a * b; }
/// Component-wise product.
constexpr Vec4 scale(Vec4 a, Vec4 b) { return a * b; }

/// Dot product.
constexpr float dot(Vec2 a, Vec2 b) { return a.x * b.x + a.y * b.y; }
/// Dot product.
constexpr float dot(Vec3 a, Vec3 b) { return a.x * b.x + a.y * b.y + a.z * b.z; }
/// Dot product.
constexpr float dot(Vec4 a, Vec4 b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

/// The cross product a x b.
constexpr Vec3 cross(Vec3 a, Vec3 b) { return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x}; }

/// Distance between two points.
inline float distance(Vec2 a, Vec2 b) { return (a - b).magnitude(); }
/// Distance between two points.
inline float distance(Vec3 a, Vec3 b) { return (a - b).magnitude(); }
/// Distance between two points.
inline float distance(Vec4 a, Vec4 b) { return (a - b).magnitude(); }

namespace math {
/// No component is NaN or infinite (in math:: so that a file's own finite() is not made ambiguous).
inline bool finite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }
}  // namespace math

/// a + (b - a) * t, t clamped to [0, 1].
inline Vec2 lerp(Vec2 a, Vec2 b, float t) { return a + (b - a) * math::clamp01(t); }
/// a + (b - a) * t, t clamped to [0, 1].
inline Vec3 lerp(Vec3 a, Vec3 b, float t) { return a + (b - a) * math::clamp01(t); }
/// a + (b - a) * t, t clamped to [0, 1].
inline Vec4 lerp(Vec4 a, Vec4 b, float t) { return a + (b - a) * math::clamp01(t); }
/// a + (b - a) * t, t not clamped.
constexpr Vec2 lerpUnclamped(Vec2 a, Vec2 b, float t) { return a + (b - a) * t; }
/// a + (b - a) * t, t not clamped.
constexpr Vec3 lerpUnclamped(Vec3 a, Vec3 b, float t) { return a + (b - a) * t; }
/// a + (b - a) * t, t not clamped.
constexpr Vec4 lerpUnclamped(Vec4 a, Vec4 b, float t) { return a + (b - a) * t; }

/// A step of at most maxDistanceDelta along the straight line to target, never past it.
inline Vec2 moveTowards(Vec2 current, Vec2 target, float maxDistanceDelta) {
  const Vec2 d = target - current;
  const float sq = d.sqrMagnitude();
  if (sq == 0.0f || (maxDistanceDelta >= 0.0f && sq <= maxDistanceDelta * maxDistanceDelta)) return target;
  return current + d / std::sqrt(sq) * maxDistanceDelta;
}
/// A step of at most maxDistanceDelta towards target, never past it.
inline Vec3 moveTowards(Vec3 current, Vec3 target, float maxDistanceDelta) {
  const Vec3 d = target - current;
  const float sq = d.sqrMagnitude();
  if (sq == 0.0f || (maxDistanceDelta >= 0.0f && sq <= maxDistanceDelta * maxDistanceDelta)) return target;
  return current + d / std::sqrt(sq) * maxDistanceDelta;
}
/// A step of at most maxDistanceDelta towards target, never past it.
inline Vec4 moveTowards(Vec4 current, Vec4 target, float maxDistanceDelta) {
  const Vec4 d = target - current;
  const float sq = d.sqrMagnitude();
  if (sq == 0.0f || (maxDistanceDelta >= 0.0f && sq <= maxDistanceDelta * maxDistanceDelta)) return target;
  return current + d / std::sqrt(sq) * maxDistanceDelta;
}

/// Unsigned angle between two directions in degrees, 0..180; 0 when either is (nearly) zero.
inline float angle(Vec3 a, Vec3 b) {
  const float denom = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
  if (denom < 1e-15f) return 0.0f;
  return math::acos(math::clamp(dot(a, b) / denom, -1.0f, 1.0f)) * math::kRad2Deg;
}
/// The angle between two directions in degrees (0..180).
inline float angle(Vec2 a, Vec2 b) {
  const float denom = std::sqrt(a.sqrMagnitude() * b.sqrMagnitude());
  if (denom < 1e-15f) return 0.0f;
  return math::acos(math::clamp(dot(a, b) / denom, -1.0f, 1.0f)) * math::kRad2Deg;
}

/// v projected onto the line of onNormal (which need not be unit); zero for a zero normal.
inline Vec3 project(Vec3 v, Vec3 onNormal) {
  const float sq = dot(onNormal, onNormal);
  if (sq < math::kEpsilon) return Vec3{};
  return onNormal * (dot(v, onNormal) / sq);
}
/// v with its component along the plane normal n removed.
inline Vec3 projectOnPlane(Vec3 v, Vec3 n) { return v - project(v, n); }
/// v mirrored by the plane of unit normal n.
constexpr Vec3 reflect(Vec3 v, Vec3 n) { return v - n * (2.0f * dot(v, n)); }
/// v mirrored by the line of unit normal n.
constexpr Vec2 reflect(Vec2 v, Vec2 n) { return v - n * (2.0f * dot(v, n)); }

/// Component-wise minimum / maximum.
inline Vec2 vmin(Vec2 a, Vec2 b) { return {std::fmin(a.x, b.x), std::fmin(a.y, b.y)}; }
/// Component-wise minimum.
inline Vec3 vmin(Vec3 a, Vec3 b) { return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z)}; }
/// Component-wise minimum.
inline Vec4 vmin(Vec4 a, Vec4 b) {
  return {std::fmin(a.x, b.x), std::fmin(a.y, b.y), std::fmin(a.z, b.z), std::fmin(a.w, b.w)};
}
/// Component-wise maximum.
inline Vec2 vmax(Vec2 a, Vec2 b) { return {std::fmax(a.x, b.x), std::fmax(a.y, b.y)}; }
/// Component-wise maximum.
inline Vec3 vmax(Vec3 a, Vec3 b) { return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z)}; }
/// Component-wise maximum.
inline Vec4 vmax(Vec4 a, Vec4 b) {
  return {std::fmax(a.x, b.x), std::fmax(a.y, b.y), std::fmax(a.z, b.z), std::fmax(a.w, b.w)};
}

// ---------------------------------------------------------------------------------------------
// Conversions and printing

/// (x, y, 0).
constexpr Vec3 toVec3(Vec2 v) { return {v.x, v.y, 0}; }
/// (x, y): z dropped.
constexpr Vec2 toVec2(Vec3 v) { return {v.x, v.y}; }
/// (x, y, z, w).
constexpr Vec4 toVec4(Vec3 v, float w) { return {v.x, v.y, v.z, w}; }
/// (x, y, z): w dropped.
constexpr Vec3 toVec3(Vec4 v) { return {v.x, v.y, v.z}; }

/// Writes the value as text, for messages and test output.
inline std::ostream& operator<<(std::ostream& os, Vec2 v) { return os << '(' << v.x << ", " << v.y << ')'; }
/// Writes the value as text, for messages and test output.
inline std::ostream& operator<<(std::ostream& os, Vec3 v) {
  return os << '(' << v.x << ", " << v.y << ", " << v.z << ')';
}
/// Writes the value as text, for messages and test output.
inline std::ostream& operator<<(std::ostream& os, Vec4 v) {
  return os << '(' << v.x << ", " << v.y << ", " << v.z << ", " << v.w << ')';
}

}  // namespace engine
