#pragma once
// A routine that shakes a node about where it started: the node runs towards random points near
// its position, one after another, until the time is used up, then hands the node to `then`.

#include "ZevoTools/Callables.h"
#include "engine/loop/Routine.h"
#include "engine/scene/SceneNode.h"

namespace ZevoTools {

class ShakeUpdate {
 public:
  ShakeUpdate() = delete;

  /// The shake routine, not started: `speed` in units per second, targets within `radius`,
  /// for `time` seconds of frame time. A time of 0 or less runs `then` at the first step.
  static engine::Routine ShakeCoroutine(engine::SceneNode& node, float speed, float radius, float time,
                                        Action<engine::SceneNode&> then);
};

}  // namespace ZevoTools
