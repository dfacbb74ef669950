#include "engine/math/Quat.h"

#include <cmath>

#include "engine/math/Trig.h"

namespace engine {
namespace {

constexpr double kPiD = 3.14159265358979323846;

// An angle in radians as degrees in [0, 360). Rounding to float can reach 360 itself; that is 0.
float degrees360(double radians) {
  double d = std::fmod(radians * (180.0 / kPiD), 360.0);
  if (d < 0.0) d += 360.0;
  const float f = static_cast<float>(d);
  return f >= 360.0f ? 0.0f : f + 0.0f;
}

// Rotation matrix with rows r0, r1, r2 to a quaternion (Shepperd's method: divide by the largest
// diagonal term so that no branch loses precision).
Quat fromMatrix(double m00, double m01, double m02, double m10, double m11, double m12, double m20, double m21,
                double m22) {
  double x, y, z, w;
  const double trace = m00 + m11 + m22;
  if (trace > 0.0) {
    const double s = 0.5 / std::sqrt(trace + 1.0);
    w = 0.25 / s;
    x = (m21 - m12) * s;
    y = (m02 - m20) * s;
    z = (m10 - m01) * s;
  } else if (m00 > m11 && m00 > m22) {
    const double s = 2.0 * std::sqrt(1.0 + m00 - m11 - m22);
    w = (m21 - m12) / s;
    x = 0.25 * s;
    y = (m01 + m10) / s;
    z = (m02 + m20) / s;
  } else if (m11 > m22) {
    const double s = 2.0 * std::sqrt(1.0 + m11 - m00 - m22);
    w = (m02 - m20) / s;
    x = (m01 + m10) / s;
    y = 0.25 * s;
    z = (m12 + m21) / s;
  } else {
    const double s = 2.0 * std::sqrt(1.0 + m22 - m00 - m11);
    w = (m10 - m01) / s;
    x = (m02 + m20) / s;
    y = (m12 + m21) / s;
    z = 0.25 * s;
  }
  return Quat{static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), static_cast<float>(w)}.normalized();
}

}  // namespace

Quat Quat::normalized() const {
  const float n = std::sqrt(x * x + y * y + z * z + w * w);
  if (!(n > 1e-30f)) return identity();
  return {x / n, y / n, z / n, w / n};
}

Quat Quat::fromEuler(Vec3 degrees) {
  // Half angles in double: whole-degree inputs then give the float nearest the exact rotation.
  const double k = kPiD / 360.0;
  const double sx = math::sin(degrees.x * k), cx = math::cos(degrees.x * k);
  const double sy = math::sin(degrees.y * k), cy = math::cos(degrees.y * k);
  const double sz = math::sin(degrees.z * k), cz = math::cos(degrees.z * k);
  // qy * qx * qz expanded.
  const double x = cy * sx * cz + sy * cx * sz;
  const double y = sy * cx * cz - cy * sx * sz;
  const double z = cy * cx * sz - sy * sx * cz;
  const double w = cy * cx * cz + sy * sx * sz;
  return {static_cast<float>(x), static_cast<float>(y), static_cast<float>(z), static_cast<float>(w)};
}

Vec3 Quat::toEuler() const {
  // Rotation matrix entries of M = Ry * Rx * Rz, from the quaternion (scaled by 2 / norm² so a
  // slightly denormalised input still reads right). Only the entries the decomposition needs:
  //   m12 = -sin x, m02 / m22 = tan y (times cos x), m10 / m11 = tan z (times cos x).
  const double qx = x, qy = y, qz = z, qw = w;
  const double n = qx * qx + qy * qy + qz * qz + qw * qw;
  if (n == 0.0) return Vec3{};
  const double s = 2.0 / n;
  const double m00 = 1.0 - s * (qy * qy + qz * qz);
  const double m02 = s * (qx * qz + qw * qy);
  const double m10 = s * (qx * qy + qw * qz);
  const double m11 = 1.0 - s * (qx * qx + qz * qz);
  const double m12 = s * (qy * qz - qw * qx);
  const double m20 = s * (qx * qz - qw * qy);
  const double m22 = 1.0 - s * (qx * qx + qy * qy);

  const double sinX = std::fmax(-1.0, std::fmin(1.0, -m12));
  const double ax = math::asin(sinX);
  // At exactly ±90 (cos x = 0) the z and y turns are the same axis and both pairs below are
  // (0, 0): z is then 0 and y carries the whole turn (m00 = cos, -m20 = sin of y ∓ z). Anywhere
  // else, however close, the pairs still hold the two angles and the general form recomposes
  // the rotation; collapsing there would turn a node that only reads and writes its angles.
  if ((m02 == 0.0 && m22 == 0.0) || (m10 == 0.0 && m11 == 0.0)) {
    return {degrees360(ax), degrees360(math::atan2(-m20, m00)), 0.0f};
  }
  return {degrees360(ax), degrees360(math::atan2(m02, m22)), degrees360(math::atan2(m10, m11))};
}

Quat Quat::angleAxis(float degrees, Vec3 axis) {
  const float len = axis.magnitude();
  if (!(len > 1e-30f)) return identity();
  const double half = degrees * (kPiD / 360.0);
  const double s = math::sin(half) / len;
  return {static_cast<float>(axis.x * s), static_cast<float>(axis.y * s), static_cast<float>(axis.z * s),
          static_cast<float>(math::cos(half))};
}

Quat Quat::lookRotation(Vec3 forward, Vec3 up) {
  const Vec3 f = forward.normalized();
  if (f == Vec3{}) return identity();
  Vec3 r = cross(up, f);
  if (r.sqrMagnitude() < 1e-12f) return fromToRotation(Vec3::forward(), f);
  r.normalize();
  const Vec3 u = cross(f, r);
  // Columns are the images of +x, +y, +z.
  return fromMatrix(r.x, u.x, f.x, r.y, u.y, f.y, r.z, u.z, f.z);
}

Quat Quat::fromToRotation(Vec3 from, Vec3 to) {
  const Vec3 a = from.normalized(), b = to.normalized();
  if (a == Vec3{} || b == Vec3{}) return identity();
  const float d = dot(a, b);
  if (d >= 1.0f - 1e-7f) return identity();
  if (d <= -1.0f + 1e-6f) {
    // Opposite: half a turn about any axis perpendicular to `from`.
    Vec3 axis = cross(Vec3::right(), a);
    if (axis.sqrMagnitude() < 1e-6f) axis = cross(Vec3::up(), a);
    axis.normalize();
    return {axis.x, axis.y, axis.z, 0.0f};
  }
  const Vec3 c = cross(a, b);
  return Quat{c.x, c.y, c.z, 1.0f + d}.normalized();
}

float Quat::angle(Quat a, Quat b) {
  // 2·atan2(|v|, |w|) of the relative rotation stays accurate near 0, where acos(dot) does not.
  const Quat r = a.normalized().inverse() * b.normalized();
  const float v = std::sqrt(r.x * r.x + r.y * r.y + r.z * r.z);
  return 2.0f * math::atan2(v, std::fabs(r.w)) * math::kRad2Deg;
}

Quat Quat::lerpUnclamped(Quat a, Quat b, float t) {
  if (dot(a, b) < 0.0f) b = {-b.x, -b.y, -b.z, -b.w};
  const float s = 1.0f - t;
  return Quat{a.x * s + b.x * t, a.y * s + b.y * t, a.z * s + b.z * t, a.w * s + b.w * t}.normalized();
}

Quat Quat::lerp(Quat a, Quat b, float t) { return lerpUnclamped(a, b, math::clamp01(t)); }

Quat Quat::slerpUnclamped(Quat a, Quat b, float t) {
  a = a.normalized();
  b = b.normalized();
  float d = dot(a, b);
  if (d < 0.0f) {
    b = {-b.x, -b.y, -b.z, -b.w};
    d = -d;
  }
  if (d > 0.9995f) return lerpUnclamped(a, b, t);  // nearly equal: the chord is the arc
  const double theta = math::acos(static_cast<double>(d));
  const double sinTheta = math::sin(theta);
  const float wa = static_cast<float>(math::sin((1.0 - t) * theta) / sinTheta);
  const float wb = static_cast<float>(math::sin(t * theta) / sinTheta);
  return Quat{a.x * wa + b.x * wb, a.y * wa + b.y * wb, a.z * wa + b.z * wb, a.w * wa + b.w * wb}.normalized();
}

Quat Quat::slerp(Quat a, Quat b, float t) { return slerpUnclamped(a, b, math::clamp01(t)); }

Quat Quat::rotateTowards(Quat from, Quat to, float maxDegreesDelta) {
  const float total = angle(from, to);
  // Arriving returns `to` itself, so a caller can test for arrival with ==.
  if (total == 0.0f || maxDegreesDelta >= total) return to;
  return slerpUnclamped(from, to, maxDegreesDelta / total);
}

}  // namespace engine
