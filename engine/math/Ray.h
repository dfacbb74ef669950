#pragma once
// A half-line in world space: an origin and a unit direction.

#include "engine/math/Vec.h"

namespace engine {

struct Ray {
  Vec3 origin;
  Vec3 direction;  ///< unit length when built by the camera

  Ray() = default;
  /// The direction is normalised (a zero direction stays zero).
  Ray(Vec3 origin_, Vec3 direction_) : origin(origin_), direction(direction_.normalized()) {}
  /// The point `distance` units along the ray.
  Vec3 getPoint(float distance) const { return origin + direction * distance; }
};

}  // namespace engine
