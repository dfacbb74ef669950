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

double sin(double x);
double cos(double x);
double tan(double x);
double asin(double x);
double acos(double x);
double atan(double x);
double atan2(double y, double x);

inline float sin(float x) { return static_cast<float>(sin(static_cast<double>(x))); }
inline float cos(float x) { return static_cast<float>(cos(static_cast<double>(x))); }
inline float tan(float x) { return static_cast<float>(tan(static_cast<double>(x))); }
inline float asin(float x) { return static_cast<float>(asin(static_cast<double>(x))); }
inline float acos(float x) { return static_cast<float>(acos(static_cast<double>(x))); }
inline float atan(float x) { return static_cast<float>(atan(static_cast<double>(x))); }
inline float atan2(float y, float x) { return static_cast<float>(atan2(static_cast<double>(y), static_cast<double>(x))); }

}  // namespace engine::math
