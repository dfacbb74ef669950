#pragma once
// How a motion task steps, and the small rules its steps share.

#include <cmath>
#include <cstdint>
#include <memory>

#include "engine/math/Curve.h"
#include "engine/math/MathOps.h"
#include "engine/math/Quat.h"
#include "engine/math/Trig.h"
#include "engine/math/Vec.h"

namespace ZevoTools::Move {

/// How a task steps; its speed value means units (or degrees) per second for `towards`, a rate per
/// second for `lerp`, and a duration in seconds for `Curve`.
enum class MoveType : std::int32_t {
  towards = 0,  ///< at most speed x frame time closer
  lerp = 1,     ///< the share clamp01(speed x frame time) of the remaining difference
  Curve = 2,    ///< the share the curve gives at elapsed / speed
};

/// A curve shared by the tasks that use it; empty means none.
using CurveRef = std::shared_ptr<const engine::Curve>;

namespace detail {

/// The engine's vector equality with zero: squared length below 1e-10.
inline bool isZero(engine::Vec3 v) { return v.sqrMagnitude() < 9.99999944e-11f; }

/// The engine's quaternion equality with the identity: dot product above 0.999999.
inline bool isIdentity(engine::Quat q) { return q.w > 0.999999f; }

/// Angle in degrees between two rotations as the reached test measures it.
inline float rotationAngle(engine::Quat a, engine::Quat b) {
  const float d = engine::dot(a, b);
  if (d > 0.999999f) return 0.0f;
  return 2.0f * engine::math::acos(std::fmin(std::fabs(d), 1.0f)) * 57.29578f;
}

/// The factor of a Curve step. A duration of 0 (or less, or NaN) means "arrive now"; without a
/// curve the factor rises linearly from 0 to 1 over the duration and then holds 1.
inline float curveFactor(const CurveRef& curve, float elapsed, float duration) {
  const float t = duration > 0.0f ? elapsed / duration : INFINITY;
  if (!curve) return engine::math::clamp01(t);
  return curve->evaluate(t);
}

}  // namespace detail
}  // namespace ZevoTools::Move
