#pragma once
// A scale-named one-call move (it moves the position; see ScaleLerp).

#include <memory>

#include "ZevoTools/Callables.h"
#include "ZevoTools/Move/MoveTask.h"
#include "ZevoTools/Move/MoveType.h"
#include "engine/scene/SceneComponent.h"  // also SceneNode, complete

namespace ZevoTools::Move {

class ScaleExtensions {
 public:
  ScaleExtensions() = delete;

  /// Note: builds a move task, exactly as NormalMove::Move does: it moves the node's position
  /// towards `targetScale` and leaves the scale alone.
  static std::shared_ptr<MoveTask> ScaleLerp(engine::SceneNode& from, engine::Vec3 targetScale, float speed = 3,
                                             CurveRef animationCurve = {}, bool IsPlus = false, bool isLocal = false,
                                             MoveType moveType = MoveType::towards, Callback endAction = {});
};

}  // namespace ZevoTools::Move
