#pragma once
// One reward object in the air: its node and its current leg.

#include "engine/math/Curve.h"
#include "engine/scene/SceneNode.h"

namespace skyfist {

class FlowObject {
 public:
  engine::Vec3 target{};
  engine::Ref<engine::SceneNode> transform;
  engine::Vec3 startPosition{};
  engine::Vec3 direction{};
  float startTime = 0;  ///< the leg's progress 0..1 (not a time)
  engine::Curve curveX, curveY;
  float speed = 1;  ///< the leg's duration in seconds

  /// Begins a leg from `startPosition` to `target` lasting `speed` seconds.
  void Init(engine::Vec3 startPosition, engine::Vec3 target, float speed, const engine::Curve& curveX,
            const engine::Curve& curveY);
  /// Activates or deactivates the node.
  void SetActive(bool state);
};

}  // namespace skyfist
