#pragma once
// One-component operations on vectors, for code that changes a single axis of a position or a
// single Euler angle:
//
//   replace one component ....... withX, withY, withZ
//   add to one component ........ addX, addY, addZ
//   ease one component .......... lerpX, lerpY, lerpZ            (factor frame time × speed)
//   ease one angle .............. angleLerpX, angleLerpY, angleLerpZ (shorter way, degrees)
//
// The easing helpers take the frame time from the caller (math reads no clock; game code passes
// Time::deltaTime()) and clamp their factor to 0..1, so a long frame lands on the target rather
// than past it. Angles are not wrapped.

#include "engine/math/MathOps.h"
#include "engine/math/Vec.h"

namespace engine {

/// v with x := value.
constexpr Vec3 withX(Vec3 v, float value) { return {value, v.y, v.z}; }
/// v with y := value.
constexpr Vec3 withY(Vec3 v, float value) { return {v.x, value, v.z}; }
/// v with z := value.
constexpr Vec3 withZ(Vec3 v, float value) { return {v.x, v.y, value}; }

/// v with x += amount.
constexpr Vec3 addX(Vec3 v, float amount) { return {v.x + amount, v.y, v.z}; }
/// v with y += amount.
constexpr Vec3 addY(Vec3 v, float amount) { return {v.x, v.y + amount, v.z}; }
/// v with z += amount.
constexpr Vec3 addZ(Vec3 v, float amount) { return {v.x, v.y, v.z + amount}; }

/// v with x := lerp(x, target, frame time × speed).
inline Vec3 lerpX(Vec3 v, float target, float speed, float frameTime) {
  return withX(v, math::lerp(v.x, target, frameTime * speed));
}
/// v with y := lerp(y, target, frame time × speed).
inline Vec3 lerpY(Vec3 v, float target, float speed, float frameTime) {
  return withY(v, math::lerp(v.y, target, frameTime * speed));
}
/// v with z := lerp(z, target, frame time × speed).
inline Vec3 lerpZ(Vec3 v, float target, float speed, float frameTime) {
  return withZ(v, math::lerp(v.z, target, frameTime * speed));
}

/// v with x := angle lerp(x, target, frame time × speed), the shorter way round.
inline Vec3 angleLerpX(Vec3 v, float target, float speed, float frameTime) {
  return withX(v, math::lerpAngle(v.x, target, frameTime * speed));
}
/// v with y := angle lerp(y, target, frame time × speed), the shorter way round.
inline Vec3 angleLerpY(Vec3 v, float target, float speed, float frameTime) {
  return withY(v, math::lerpAngle(v.y, target, frameTime * speed));
}
/// v with z := angle lerp(z, target, frame time × speed), the shorter way round.
inline Vec3 angleLerpZ(Vec3 v, float target, float speed, float frameTime) {
  return withZ(v, math::lerpAngle(v.z, target, frameTime * speed));
}

}  // namespace engine
