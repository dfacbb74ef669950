/*
 * Builds a single-axis move and registers it in one helper behind the three public calls. The x
 * form returns the task, the y and z forms return the node for chaining.
 */
#include "ZevoTools/Move/NormalDirection.h"

#include "ZevoTools/Update/ZevoUpdate.h"

namespace ZevoTools::Move {

namespace {
std::shared_ptr<DirectionTask> start(engine::SceneNode& from, MoveDirection axis, float pos, float speed, bool isLocal,
                                     bool isPlus) {
  // The task takes isPlus before isLocal, the reverse of this helper; both are bool, so a swap
  // would compile silently.
  auto task = std::make_shared<DirectionTask>(from, axis, pos, speed, isPlus, isLocal);
  Update::ZevoUpdate::Register(task);
  return task;
}
}  // namespace

std::shared_ptr<DirectionTask> NormalDirection::MoveX(engine::SceneNode& from, float pos, float speed, bool isLocal,
                                                      bool isPlus) {
  return start(from, MoveDirection::x, pos, speed, isLocal, isPlus);
}

engine::SceneNode& NormalDirection::MoveY(engine::SceneNode& from, float pos, float speed, bool isLocal, bool isPlus) {
  start(from, MoveDirection::y, pos, speed, isLocal, isPlus);
  return from;
}

engine::SceneNode& NormalDirection::MoveZ(engine::SceneNode& from, float pos, float speed, bool isLocal, bool isPlus) {
  start(from, MoveDirection::z, pos, speed, isLocal, isPlus);
  return from;
}

}  // namespace ZevoTools::Move
