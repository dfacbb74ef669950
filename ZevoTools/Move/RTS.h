#pragma once
// A target transform (position, rotation, scale) with the speed value of each of its three parts.

#include "engine/math/Quat.h"
#include "engine/math/Vec.h"
#include "engine/scene/SceneComponent.h"  // also SceneNode, complete

namespace ZevoTools::Move {

struct RTS {
  engine::Vec3 position;
  engine::Quat rotation{0, 0, 0, 0};  ///< all zeros, like every other field of a new record
  engine::Vec3 scale;
  float moveSpeed = 0, rotateSpeed = 0, scaleSpeed = 0;

  /// Zeros in every field.
  RTS() = default;
  /// The node's world position, world rotation and local scale; all three speeds set to `time`.
  RTS(const engine::SceneNode& node, float time)
      : RTS(node.position(), node.rotation(), node.localScale(), time, time, time) {}
  /// The node's world position, world rotation and local scale with the given speeds. (With one
  /// speed only, RTS(node, t) is the form above: pass all three here.)
  RTS(const engine::SceneNode& node, float moveSpeed, float rotateSpeed, float scaleSpeed = 3)
      : RTS(node.position(), node.rotation(), node.localScale(), moveSpeed, rotateSpeed, scaleSpeed) {}
  /// The node's world position, world rotation and local scale, speeds 3, 3, 3.
  explicit RTS(const engine::SceneNode& node) : RTS(node, 3.0f, 3.0f, 3.0f) {}
  /// The given values.
  RTS(engine::Vec3 position, engine::Quat rotation, engine::Vec3 scale, float moveSpeed = 3, float rotateSpeed = 3,
      float scaleSpeed = 3)
      : position(position),
        rotation(rotation),
        scale(scale),
        moveSpeed(moveSpeed),
        rotateSpeed(rotateSpeed),
        scaleSpeed(scaleSpeed) {}

  /// Sets all three speeds to `time`.
  void SetTime(float time) { moveSpeed = rotateSpeed = scaleSpeed = time; }
};

}  // namespace ZevoTools::Move
