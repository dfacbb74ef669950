#pragma once
// Rotation quaternion (x, y, z, w), Hamilton product. (a * b) applies b first, then a.
// Euler angles are degrees applied z first, then x, then y: fromEuler(e) = qy * qx * qz, so
// fromEuler({0, y, 0}) turns forward (0, 0, 1) into (sin y, 0, cos y).

#include <cmath>
#include <ostream>

#include "engine/math/Vec.h"

namespace engine {

struct Quat {
  float x = 0, y = 0, z = 0, w = 1;

  /// No rotation.
  static constexpr Quat identity() { return {0, 0, 0, 1}; }

  /// Rotation of the Euler angles (degrees), z then x then y.
  static Quat fromEuler(Vec3 degrees);
  /// Rotation of the Euler angles x, y, z (degrees), z then x then y.
  static Quat fromEuler(float x, float y, float z) { return fromEuler(Vec3{x, y, z}); }
  /// Euler angles of this rotation: each in [0, 360); x from an arcsine, so in [0, 90] ∪ [270, 360);
  /// at x = ±90 (gimbal lock) z is 0 and all the turn about the vertical goes into y.
  Vec3 toEuler() const;

  /// Rotation of `degrees` about `axis` (any length); identity for a zero axis.
  static Quat angleAxis(float degrees, Vec3 axis);
  /// Rotation whose forward (+z) is `forward` and whose up is as close to `up` as possible;
  /// identity for a zero forward; when forward and up are parallel, the shortest turn from +z.
  static Quat lookRotation(Vec3 forward, Vec3 up = Vec3::up());
  /// Shortest rotation turning direction `from` into direction `to`; identity for a zero vector.
  static Quat fromToRotation(Vec3 from, Vec3 to);

  /// Angle in degrees (0..180) of the rotation taking a to b.
  static float angle(Quat a, Quat b);
  /// Component-wise blend the shorter way, t clamped to [0, 1], normalised.
  static Quat lerp(Quat a, Quat b, float t);
  /// Component-wise blend the shorter way, t not clamped, normalised.
  static Quat lerpUnclamped(Quat a, Quat b, float t);
  /// Spherical blend the shorter way, t clamped to [0, 1].
  static Quat slerp(Quat a, Quat b, float t);
  /// Spherical blend the shorter way, t not clamped.
  static Quat slerpUnclamped(Quat a, Quat b, float t);
  /// A turn of at most maxDegreesDelta from `from` towards `to`, never past it.
  static Quat rotateTowards(Quat from, Quat to, float maxDegreesDelta);

  /// Conjugate divided by the squared norm (the conjugate itself for a unit quaternion).
  Quat inverse() const {
    const float n = x * x + y * y + z * z + w * w;
    if (n == 0.0f) return identity();
    return {-x / n, -y / n, -z / n, w / n};
  }
  /// Unit quaternion of the same rotation; identity when the norm is (nearly) zero.
  Quat normalized() const;

  bool operator==(const Quat&) const = default;
};

/// Composition: (a * b) applies b first, then a.
constexpr Quat operator*(Quat a, Quat b) {
  return {a.w * b.x + a.x * b.w + a.y * b.z - a.z * b.y, a.w * b.y + a.y * b.w + a.z * b.x - a.x * b.z,
          a.w * b.z + a.z * b.w + a.x * b.y - a.y * b.x, a.w * b.w - a.x * b.x - a.y * b.y - a.z * b.z};
}

/// v rotated by the unit quaternion q.
constexpr Vec3 operator*(Quat q, Vec3 v) {
  const Vec3 u{q.x, q.y, q.z};
  const Vec3 t = cross(u, v) * 2.0f;
  return v + t * q.w + cross(u, t);
}

/// The four-component dot product (1 or -1 for one rotation).
constexpr float dot(Quat a, Quat b) { return a.x * b.x + a.y * b.y + a.z * b.z + a.w * b.w; }

namespace math {
/// No component is NaN or infinite.
inline bool finite(Quat q) {
  return std::isfinite(q.x) && std::isfinite(q.y) && std::isfinite(q.z) && std::isfinite(q.w);
}
}  // namespace math

/// Writes the value as text, for messages and test output.
inline std::ostream& operator<<(std::ostream& os, Quat q) {
  return os << '(' << q.x << ", " << q.y << ", " << q.z << ", " << q.w << ')';
}

}  // namespace engine
