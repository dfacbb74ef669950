#pragma once
// One-call single-axis moves: each creates a DirectionTask and registers it for the per-frame step.

#include <memory>

#include "ZevoTools/Move/DirectionTask.h"
#include "engine/scene/SceneComponent.h"  // also SceneNode, complete

namespace ZevoTools::Move {

class NormalDirection {
 public:
  NormalDirection() = delete;

  /// Moves the x coordinate towards `pos`; returns the task.
  static std::shared_ptr<DirectionTask> MoveX(engine::SceneNode& from, float pos, float speed = 5, bool isLocal = true,
                                              bool isPlus = true);
  /// Moves the y coordinate towards `pos`; returns the node.
  static engine::SceneNode& MoveY(engine::SceneNode& from, float pos, float speed = 5, bool isLocal = true,
                                  bool isPlus = true);
  /// Moves the z coordinate towards `pos`; returns the node.
  static engine::SceneNode& MoveZ(engine::SceneNode& from, float pos, float speed = 5, bool isLocal = true,
                                  bool isPlus = true);
};

}  // namespace ZevoTools::Move
