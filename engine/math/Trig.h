#pragma once
// Trigonometry with one implementation on every platform. C libraries differ in the last bit of
// sin, cos, atan2... (and some pick a variant by CPU at load time), so a run that goes through
// them would not repeat bit for bit elsewhere. Everything that reaches the game's state uses
// these instead of <cmath>'s.
//
// Double versions: under 1 ulp of error (the kernels of the classic freely distributable
// implementation); tan is sin / cos of one reduction, under 2 ulp. Float versions: the double
// result rounded once, so correctly rounded but for vanishingly rare cases.
// Special values follow <cmath>: NaN in, NaN out; sin, cos, tan of ±inf are NaN; asin and acos
// outside [-1, 1] are NaN; signed zeros are kept where <cmath> keeps them.
//
// The physics library still calls the C library's own: acosf for a kinematic body's angular
// velocity (exact while the body does not turn between steps, as in the levels), sinf and cosf
// when it integrates a spinning dynamic body. Only a scene with turning kinematic bodies that
// touch dynamic ones, or with spinning dynamic bodies, may differ there in the last bit.

namespace engine::math {

/// Sine of x radians, the same bits on every platform.
double sin(double x);
/// Cosine of x radians, the same bits on every platform.
double cos(double x);
/// Tangent of x radians, the same bits on every platform.
double tan(double x);
/// Arcsine in radians, [-pi/2, pi/2]; NaN outside [-1, 1].
double asin(double x);
/// Arccosine in radians, [0, pi]; NaN outside [-1, 1].
double acos(double x);
/// Arctangent in radians, (-pi/2, pi/2).
double atan(double x);
/// The angle of (x, y) in radians, [-pi, pi].
double atan2(double y, double x);

/// Sine, rounded once from the double result.
inline float sin(float x) { return static_cast<float>(sin(static_cast<double>(x))); }
/// Cosine, rounded once from the double result.
inline float cos(float x) { return static_cast<float>(cos(static_cast<double>(x))); }
/// Tangent, rounded once from the double result.
inline float tan(float x) { return static_cast<float>(tan(static_cast<double>(x))); }
/// Arcsine, rounded once from the double result.
inline float asin(float x) { return static_cast<float>(asin(static_cast<double>(x))); }
/// Arccosine, rounded once from the double result.
inline float acos(float x) { return static_cast<float>(acos(static_cast<double>(x))); }
/// Arctangent, rounded once from the double result.
inline float atan(float x) { return static_cast<float>(atan(static_cast<double>(x))); }
/// The angle of (x, y), rounded once from the double result.
inline float atan2(float y, float x) {
  return static_cast<float>(atan2(static_cast<double>(y), static_cast<double>(x)));
}

}  // namespace engine::math
