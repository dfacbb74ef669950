#pragma once
// A 4x4 float matrix for camera and model transforms, stored column-major (m[col * 4 + row]) so a
// renderer can upload it as it is. Points are column vectors: p' = M * p.
//
// Conventions (the engine's own): y up, left-handed, a camera looks along +z of its view space.
// perspective() and orthographic() map view depth near..far to clip z -1..1 with clip w = view z,
// which is the clip space of the usual GPU interfaces (x right, y up, z into the screen).

#include <array>

#include "engine/math/Quat.h"
#include "engine/math/Vec.h"

namespace engine {

struct Mat4 {
  std::array<float, 16> m{};  ///< column-major

  /// The identity matrix.
  static Mat4 identity();
  /// A move by t.
  static Mat4 translation(Vec3 t);
  /// A scale by s along the axes.
  static Mat4 scale(Vec3 s);
  /// The rotation q.
  static Mat4 rotation(Quat q);
  /// Translation * rotation * scale.
  static Mat4 trs(Vec3 t, Quat r, Vec3 s);
  /// Perspective projection; fovY in degrees (vertical), aspect = width / height.
  static Mat4 perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane);
  /// Orthographic projection; halfHeight is the half of the visible height in world units.
  static Mat4 orthographic(float halfHeight, float aspect, float nearPlane, float farPlane);

  /// The element at row, col (stored by columns).
  float& operator()(int row, int col) { return m[col * 4 + row]; }
  /// The element at row, col.
  float operator()(int row, int col) const { return m[col * 4 + row]; }

  /// The full product with w = 1, divided by the resulting w (projections).
  Vec3 multiplyPoint(Vec3 p) const;
  /// The affine part only (no divide): for transforms without projection.
  Vec3 multiplyPoint3x4(Vec3 p) const;
  /// The upper 3x3 applied to a direction.
  Vec3 multiplyVector(Vec3 v) const;
  /// The product with a 4-vector.
  Vec4 operator*(Vec4 v) const;

  /// Rows and columns exchanged.
  Mat4 transposed() const;
  /// The inverse; a singular matrix gives the zero matrix.
  Mat4 inverse() const;

  bool operator==(const Mat4&) const = default;
};

/// Matrix product a * b.
Mat4 operator*(const Mat4& a, const Mat4& b);

}  // namespace engine
