#pragma once
// Scalar helpers shared by every layer: clamping, interpolation, angle arithmetic and approximate
// equality. All inline; all on float.

#include <cmath>

namespace engine::math {

inline constexpr float kPi = 3.14159265358979323846f;
inline constexpr float kDeg2Rad = kPi / 180.0f;
inline constexpr float kRad2Deg = 180.0f / kPi;
/// The smallest positive float (a subnormal), the floor of approximate equality.
inline constexpr float kEpsilon = 1.4e-45f;

/// v limited to [lo, hi]; NaN stays NaN.
inline float clamp(float v, float lo, float hi) { return v < lo ? lo : (v > hi ? hi : v); }
/// v limited to [0, 1].
inline float clamp01(float v) { return clamp(v, 0.0f, 1.0f); }
/// v limited to [lo, hi].
inline int clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

/// a + (b - a) * t with t clamped to [0, 1].
inline float lerp(float a, float b, float t) { return a + (b - a) * clamp01(t); }
/// a + (b - a) * t, t taken as is.
inline float lerpUnclamped(float a, float b, float t) { return a + (b - a) * t; }
/// Where v lies between a and b, clamped to [0, 1]; 0 when a == b.
inline float inverseLerp(float a, float b, float v) { return a != b ? clamp01((v - a) / (b - a)) : 0.0f; }

/// x mod n made non-negative: x - floor(x / n) * n, so for n > 0 the result is in [0, n).
/// n == 0 gives 0 (not NaN). A result that rounds up to n itself (tiny negative x) reads as 0,
/// keeping the half-open range. For n < 0 the result follows the formula, in (n, 0].
inline float wrap(float x, float n) {
  if (n == 0.0f) return 0.0f;
  const float r = x - std::floor(x / n) * n;
  if (n > 0.0f && r >= n) return 0.0f;
  return r + 0.0f;  // turns -0 into +0
}
/// Same as wrap: t repeated over [0, length).
inline float repeat(float t, float length) { return wrap(t, length); }
/// t bouncing between 0 and length.
inline float pingPong(float t, float length) {
  const float r = wrap(t, length * 2.0f);
  return length - std::fabs(r - length);
}

/// One step of at most maxDelta from current towards target, never past it.
inline float moveTowards(float current, float target, float maxDelta) {
  const float d = target - current;
  if (std::fabs(d) <= maxDelta) return target;
  return current + (d >= 0.0f ? maxDelta : -maxDelta);
}

/// Shortest signed difference from a to b in degrees, in (-180, 180].
inline float deltaAngle(float a, float b) {
  float d = wrap(b - a, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return d;
}
/// Angle lerp along the shorter way; exactly 180 apart goes the positive way. Not wrapped.
inline float lerpAngle(float a, float b, float t) {
  float d = wrap(b - a, 360.0f);
  if (d > 180.0f) d -= 360.0f;
  return a + d * clamp01(t);
}
/// moveTowards for angles in degrees, along the shorter way; lands exactly on target.
inline float moveTowardsAngle(float current, float target, float maxDelta) {
  const float d = deltaAngle(current, target);
  if (-maxDelta < d && d < maxDelta) return target;
  return moveTowards(current, current + d, maxDelta);
}

/// |b - a| below the larger of a millionth of the larger magnitude and 8 smallest floats.
inline bool approximately(float a, float b) {
  const float scale = std::fmax(std::fabs(a), std::fabs(b));
  return std::fabs(b - a) < std::fmax(1e-6f * scale, kEpsilon * 8.0f);
}

/// Hermite ease between from and to, t clamped to [0, 1].
inline float smoothStep(float from, float to, float t) {
  t = clamp01(t);
  t = -2.0f * t * t * t + 3.0f * t * t;
  return to * t + from * (1.0f - t);
}
/// 1 for v >= 0, -1 otherwise (NaN gives -1).
inline float sign(float v) { return v >= 0.0f ? 1.0f : -1.0f; }

}  // namespace engine::math
