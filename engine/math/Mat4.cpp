/*
 * Builds, combines and applies 4x4 matrices for column vectors: the translation sits in column 3,
 * and in a product the right-hand matrix acts first. The builders fill in only the non-zero
 * elements, so they rely on a default-constructed Mat4 being all zeros. Points, directions and
 * homogeneous vectors each have their own way through the matrix, differing in how they treat the
 * translation and w.
 */
#include "engine/math/Mat4.h"

#include <cmath>

#include "engine/math/Trig.h"

namespace engine {

Mat4 Mat4::identity() {
  Mat4 r;
  r(0, 0) = r(1, 1) = r(2, 2) = r(3, 3) = 1;
  return r;
}

Mat4 Mat4::translation(Vec3 t) {
  Mat4 r = identity();
  r(0, 3) = t.x;
  r(1, 3) = t.y;
  r(2, 3) = t.z;
  return r;
}

Mat4 Mat4::scale(Vec3 s) {
  Mat4 r;
  r(0, 0) = s.x;
  r(1, 1) = s.y;
  r(2, 2) = s.z;
  r(3, 3) = 1;
  return r;
}

Mat4 Mat4::rotation(Quat q) {
  // Columns are the rotated basis vectors, so the matrix agrees with Quat * Vec3 by construction.
  const Vec3 cols[3] = {q * Vec3::right(), q * Vec3::up(), q * Vec3::forward()};
  Mat4 r = identity();
  for (int c = 0; c < 3; ++c) {
    r(0, c) = cols[c].x;
    r(1, c) = cols[c].y;
    r(2, c) = cols[c].z;
  }
  return r;
}

// Equals translation * rotation * scale without the two matrix products: multiplying column c of
// the rotation by the scale of axis c scales a point before it is turned. The translation is
// written last and stays unscaled.
Mat4 Mat4::trs(Vec3 t, Quat q, Vec3 s) {
  Mat4 r = rotation(q);
  for (int row = 0; row < 3; ++row) {
    r(row, 0) *= s.x;
    r(row, 1) *= s.y;
    r(row, 2) *= s.z;
  }
  r(0, 3) = t.x;
  r(1, 3) = t.y;
  r(2, 3) = t.z;
  return r;
}

// Maps view depth to -1 at the near plane and 1 at the far plane after the division by w. With
// planes 1 and 3 the depth row is 2z - 3: z = 1 gives -1 / 1 = -1, z = 3 gives 3 / 3 = 1, but the
// middle z = 2 gives 1 / 2 = 0.5, as depth is not linear. The planes must differ and the aspect
// must not be zero.
Mat4 Mat4::perspective(float fovYDegrees, float aspect, float nearPlane, float farPlane) {
  // Cotangent of half the vertical angle, with the angle converted from degrees to radians.
  const float f = 1.0f / math::tan(fovYDegrees * 0.5f * 0.017453292f);
  const float range = farPlane - nearPlane;
  Mat4 r;
  r(0, 0) = f / aspect;
  r(1, 1) = f;
  r(2, 2) = (farPlane + nearPlane) / range;
  r(2, 3) = -2.0f * farPlane * nearPlane / range;
  r(3, 2) = 1;  // clip w = view z: the camera looks along +z
  return r;
}

// Depth is linear here because w stays 1: planes 1 and 3 give z - 2, so z = 2 lands on 0. With
// halfHeight 5 and aspect 2, x = 10 lands on the right edge, 1.
Mat4 Mat4::orthographic(float halfHeight, float aspect, float nearPlane, float farPlane) {
  const float range = farPlane - nearPlane;
  Mat4 r;
  r(0, 0) = 1.0f / (halfHeight * aspect);
  r(1, 1) = 1.0f / halfHeight;
  r(2, 2) = 2.0f / range;
  r(2, 3) = -(farPlane + nearPlane) / range;
  r(3, 3) = 1;
  return r;
}

Vec3 Mat4::multiplyPoint(Vec3 p) const {
  const Vec4 h = *this * Vec4{p.x, p.y, p.z, 1};
  // The division completes a perspective projection; a point whose w comes out as 0 gives
  // non-finite components.
  return Vec3{h.x / h.w, h.y / h.w, h.z / h.w};
}

// Skips the bottom row and the division, so it agrees with multiplyPoint only if that row is 0, 0,
// 0, 1, as in a trs matrix.
Vec3 Mat4::multiplyPoint3x4(Vec3 p) const {
  const Mat4& a = *this;
  return {a(0, 0) * p.x + a(0, 1) * p.y + a(0, 2) * p.z + a(0, 3),
          a(1, 0) * p.x + a(1, 1) * p.y + a(1, 2) * p.z + a(1, 3),
          a(2, 0) * p.x + a(2, 1) * p.y + a(2, 2) * p.z + a(2, 3)};
}

// Leaves out column 3, so a translation does not affect the result; rotation and scale do.
Vec3 Mat4::multiplyVector(Vec3 v) const {
  const Mat4& a = *this;
  return {a(0, 0) * v.x + a(0, 1) * v.y + a(0, 2) * v.z, a(1, 0) * v.x + a(1, 1) * v.y + a(1, 2) * v.z,
          a(2, 0) * v.x + a(2, 1) * v.y + a(2, 2) * v.z};
}

Vec4 Mat4::operator*(Vec4 v) const {
  const Mat4& a = *this;
  Vec4 r;
  float* out = &r.x;
  for (int row = 0; row < 4; ++row) out[row] = a(row, 0) * v.x + a(row, 1) * v.y + a(row, 2) * v.z + a(row, 3) * v.w;
  return r;
}

Mat4 Mat4::transposed() const {
  Mat4 r;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) r(row, col) = (*this)(col, row);
  return r;
}

Mat4 Mat4::inverse() const {
  // Cofactor expansion; the adjugate is built in the same column-major layout as m.
  const auto& a = m;
  std::array<float, 16> inv;
  // Each inv element is a signed 3x3 cofactor, already stored at its transposed place, so only the
  // division by the determinant remains.
  inv[0] = a[5] * a[10] * a[15] - a[5] * a[11] * a[14] - a[9] * a[6] * a[15] + a[9] * a[7] * a[14] +
           a[13] * a[6] * a[11] - a[13] * a[7] * a[10];
  inv[4] = -a[4] * a[10] * a[15] + a[4] * a[11] * a[14] + a[8] * a[6] * a[15] - a[8] * a[7] * a[14] -
           a[12] * a[6] * a[11] + a[12] * a[7] * a[10];
  inv[8] = a[4] * a[9] * a[15] - a[4] * a[11] * a[13] - a[8] * a[5] * a[15] + a[8] * a[7] * a[13] +
           a[12] * a[5] * a[11] - a[12] * a[7] * a[9];
  inv[12] = -a[4] * a[9] * a[14] + a[4] * a[10] * a[13] + a[8] * a[5] * a[14] - a[8] * a[6] * a[13] -
            a[12] * a[5] * a[10] + a[12] * a[6] * a[9];
  inv[1] = -a[1] * a[10] * a[15] + a[1] * a[11] * a[14] + a[9] * a[2] * a[15] - a[9] * a[3] * a[14] -
           a[13] * a[2] * a[11] + a[13] * a[3] * a[10];
  inv[5] = a[0] * a[10] * a[15] - a[0] * a[11] * a[14] - a[8] * a[2] * a[15] + a[8] * a[3] * a[14] +
           a[12] * a[2] * a[11] - a[12] * a[3] * a[10];
  inv[9] = -a[0] * a[9] * a[15] + a[0] * a[11] * a[13] + a[8] * a[1] * a[15] - a[8] * a[3] * a[13] -
           a[12] * a[1] * a[11] + a[12] * a[3] * a[9];
  inv[13] = a[0] * a[9] * a[14] - a[0] * a[10] * a[13] - a[8] * a[1] * a[14] + a[8] * a[2] * a[13] +
            a[12] * a[1] * a[10] - a[12] * a[2] * a[9];
  inv[2] = a[1] * a[6] * a[15] - a[1] * a[7] * a[14] - a[5] * a[2] * a[15] + a[5] * a[3] * a[14] + a[13] * a[2] * a[7] -
           a[13] * a[3] * a[6];
  inv[6] = -a[0] * a[6] * a[15] + a[0] * a[7] * a[14] + a[4] * a[2] * a[15] - a[4] * a[3] * a[14] -
           a[12] * a[2] * a[7] + a[12] * a[3] * a[6];
  inv[10] = a[0] * a[5] * a[15] - a[0] * a[7] * a[13] - a[4] * a[1] * a[15] + a[4] * a[3] * a[13] +
            a[12] * a[1] * a[7] - a[12] * a[3] * a[5];
  inv[14] = -a[0] * a[5] * a[14] + a[0] * a[6] * a[13] + a[4] * a[1] * a[14] - a[4] * a[2] * a[13] -
            a[12] * a[1] * a[6] + a[12] * a[2] * a[5];
  inv[3] = -a[1] * a[6] * a[11] + a[1] * a[7] * a[10] + a[5] * a[2] * a[11] - a[5] * a[3] * a[10] - a[9] * a[2] * a[7] +
           a[9] * a[3] * a[6];
  inv[7] = a[0] * a[6] * a[11] - a[0] * a[7] * a[10] - a[4] * a[2] * a[11] + a[4] * a[3] * a[10] + a[8] * a[2] * a[7] -
           a[8] * a[3] * a[6];
  inv[11] = -a[0] * a[5] * a[11] + a[0] * a[7] * a[9] + a[4] * a[1] * a[11] - a[4] * a[3] * a[9] - a[8] * a[1] * a[7] +
            a[8] * a[3] * a[5];
  inv[15] = a[0] * a[5] * a[10] - a[0] * a[6] * a[9] - a[4] * a[1] * a[10] + a[4] * a[2] * a[9] + a[8] * a[1] * a[6] -
            a[8] * a[2] * a[5];
  // Reuses the cofactors: row 0 of the adjugate times column 0 of the matrix. For scale (2, 4, 5),
  // inv[0] is 20 and det is 2 * 20 = 40, so element 0 of the result is 20 / 40 = 0.5.
  const float det = a[0] * inv[0] + a[1] * inv[4] + a[2] * inv[8] + a[3] * inv[12];
  Mat4 r;
  // A singular matrix, or one whose determinant overflows or is NaN, yields the
  // default-constructed r. The test is for exact zero, so a nearly singular matrix is still
  // inverted.
  if (det == 0.0f || !std::isfinite(det)) return r;
  const float invDet = 1.0f / det;
  for (int i = 0; i < 16; ++i) r.m[i] = inv[i] * invDet;
  return r;
}

// Order matters: translation (1, 0, 0) * scale 2 takes x = 3 to 7, while the reverse product takes
// it to 8.
Mat4 operator*(const Mat4& a, const Mat4& b) {
  Mat4 r;
  for (int row = 0; row < 4; ++row)
    for (int col = 0; col < 4; ++col) {
      float s = 0;
      for (int k = 0; k < 4; ++k) s += a(row, k) * b(k, col);
      r(row, col) = s;
    }
  return r;
}

}  // namespace engine
