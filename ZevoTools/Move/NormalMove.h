#pragma once
// One-call moves and turns: each creates a MoveTask or RotateTask, registers it for the per-frame
// step and returns it.

#include <memory>
#include <span>

#include "ZevoTools/Callables.h"
#include "ZevoTools/Move/MoveTask.h"
#include "ZevoTools/Move/MoveType.h"
#include "ZevoTools/Move/RotateTask.h"
#include "engine/scene/SceneComponent.h"  // also SceneNode, complete

namespace ZevoTools::Move {

class NormalMove {
 public:
  NormalMove() = delete;

  /// Moves the node towards `to`.
  static std::shared_ptr<MoveTask> Move(engine::SceneNode& from, engine::Vec3 to, float speed = 3,
                                        CurveRef animationCurve = {}, bool IsPlus = false, bool isLocal = false,
                                        MoveType moveType = MoveType::towards, Callback endAction = {});
  /// Moves the node through the world positions of `to` (read now), in order or reversed.
  /// Throws std::out_of_range for an empty array, before any task exists.
  static std::shared_ptr<MoveTask> MoveArray(engine::SceneNode& from, std::span<engine::SceneNode* const> to,
                                             float speed = 3, Callback endAction = {}, CurveRef animationCurve = {},
                                             MoveType moveType = MoveType::towards, bool reverse = false);
  /// Turns the node towards `to`.
  static std::shared_ptr<RotateTask> RotateTransform(engine::SceneNode& from, engine::Quat to, float rotationSpeed = 5,
                                                     bool isLocal = false, MoveType moveType = MoveType::towards,
                                                     CurveRef animationCurve = {}, Callback endAction = {});
  /// Turns the node through the rotations of `to`, in order. Throws std::out_of_range for an
  /// empty array, before any task exists.
  static std::shared_ptr<RotateTask> RotateTransforms(engine::SceneNode& from, std::span<const engine::Quat> to,
                                                      float rotationSpeed = 5, bool isLocal = false,
                                                      MoveType moveType = MoveType::towards,
                                                      CurveRef animationCurve = {}, Callback endAction = {});
};

}  // namespace ZevoTools::Move
