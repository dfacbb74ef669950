/*
 * Builds a move or rotation task from the caller's arguments, registers it with ZevoUpdate and
 * hands it back, so the motion needs no further call to start. The single-target functions pass
 * their arguments straight to the task's constructor. The array functions give the first element
 * to the constructor and queue the rest on the task before they register it. The returned pointer
 * lets the caller add further targets or end callbacks while the task runs.
 */
#include "ZevoTools/Move/NormalMove.h"

#include <algorithm>
#include <stdexcept>
#include <vector>

#include "ZevoTools/Update/ZevoUpdate.h"
#include "engine/core/Recycled.h"

namespace ZevoTools::Move {

std::shared_ptr<MoveTask> NormalMove::Move(engine::SceneNode& from, engine::Vec3 to, float speed,
                                           CurveRef animationCurve, bool IsPlus, bool isLocal, MoveType moveType,
                                           Callback endAction) {
  auto task = engine::recycled::makeShared<MoveTask>(from, to, speed, IsPlus, isLocal, std::move(animationCurve),
                                                     moveType, std::move(endAction));
  Update::ZevoUpdate::Register(task);
  return task;
}

std::shared_ptr<MoveTask> NormalMove::MoveArray(engine::SceneNode& from, std::span<engine::SceneNode* const> to,
                                                float speed, Callback endAction, CurveRef animationCurve,
                                                MoveType moveType, bool reverse) {
  // Checked first because points[0] below needs at least one element.
  if (to.empty()) throw std::out_of_range("MoveArray: no node to move to");
  // Positions are read now; a null or destroyed node throws here, before any task exists.
  std::vector<engine::Vec3> points;
  points.reserve(to.size());
  for (engine::SceneNode* node : to) points.push_back(engine::Ref<engine::SceneNode>(node)->position());
  // Reverses the copied positions, so the caller's array keeps its order. With nodes A, B, C the
  // path becomes C, B, A and ends at A.
  if (reverse) std::reverse(points.begin(), points.end());
  // The two false values are IsPlus and isLocal: the points are world positions, so they must be
  // taken neither as offsets nor as local coordinates.
  auto task = engine::recycled::makeShared<MoveTask>(from, points[0], speed, false, false, std::move(animationCurve),
                                                     moveType, std::move(endAction));
  // Starts at 1 because points[0] is already the current target; three points leave two in the
  // queue.
  for (std::size_t i = 1; i < points.size(); ++i) task->Join(points[i]);
  Update::ZevoUpdate::Register(task);
  return task;
}

std::shared_ptr<RotateTask> NormalMove::RotateTransform(engine::SceneNode& from, engine::Quat to, float rotationSpeed,
                                                        bool isLocal, MoveType moveType, CurveRef animationCurve,
                                                        Callback endAction) {
  // RotateTask takes the curve and move type before the speed, unlike MoveTask above, so the
  // argument order cannot be copied between them.
  auto task = engine::recycled::makeShared<RotateTask>(from, to, std::move(animationCurve), moveType, rotationSpeed,
                                                       isLocal, std::move(endAction));
  Update::ZevoUpdate::Register(task);
  return task;
}

std::shared_ptr<RotateTask> NormalMove::RotateTransforms(engine::SceneNode& from, std::span<const engine::Quat> to,
                                                         float rotationSpeed, bool isLocal, MoveType moveType,
                                                         CurveRef animationCurve, Callback endAction) {
  if (to.empty()) throw std::out_of_range("RotateTransforms: no rotation to turn to");
  auto task = engine::recycled::makeShared<RotateTask>(from, to[0], std::move(animationCurve), moveType, rotationSpeed,
                                                       isLocal, std::move(endAction));
  // Each queued rotation is read in the space chosen by isLocal, like the first one.
  for (std::size_t i = 1; i < to.size(); ++i) task->JoinRotation(to[i]);
  Update::ZevoUpdate::Register(task);
  return task;
}

}  // namespace ZevoTools::Move
