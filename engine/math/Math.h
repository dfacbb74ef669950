#pragma once
// The engine's math value types in one include.
#include "engine/math/Color.h"    // Rgba, Rgba8
#include "engine/math/Curve.h"    // Keyframe, Curve
#include "engine/math/MathOps.h"  // scalar helpers: clamp, lerp, wrap, angles, approximately
#include "engine/math/Quat.h"     // rotations, Euler angles (z, then x, then y)
#include "engine/math/Vec.h"      // Vec2, Vec3, Vec4 and their free functions
