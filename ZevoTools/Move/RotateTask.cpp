/*
 * Turns a node step by step towards a target rotation. Each Tick looks the node up again, reads
 * its rotation in the task's space, turns it according to the move type and then tests for
 * arrival. On arrival the next queued target takes over; with an empty queue the task finishes and
 * removes itself from ZevoUpdate.
 */
#include "ZevoTools/Move/RotateTask.h"

#include "ZevoTools/Update/ZevoUpdate.h"
#include "engine/loop/Time.h"

namespace ZevoTools::Move {

RotateTask::RotateTask(engine::SceneNode& from, const engine::Quat& targetRotation, CurveRef animationCurve,
                       MoveType moveType, const float& rotateSpeed, bool isLocal, Callback endAction)
    : animationCurve(std::move(animationCurve)),
      from_(from),
      moveType_(moveType),
      targetRotation_(targetRotation),
      isLocal_(isLocal) {
  RotateSpeed = rotateSpeed;
  EndAction.add(std::move(endAction));
}

RotateTask& RotateTask::JoinRotation(engine::Quat target) {
  queue_.enqueue(target);
  return *this;
}

RotateTask& RotateTask::AddFinishEvent(Callback callback) {
  EndAction.add(std::move(callback));
  return *this;
}

bool RotateTask::RotationReached() const {
  const engine::SceneNode* node = from_.tryGet();
  return node == nullptr || reachedAt(read(*node));
}

// ScaleTask returns the node's id itself, so for any non-zero id the two tasks of one node differ:
// id 21 gives 42 here.
std::int32_t RotateTask::InstanceId() const {
  // Wraps like the 32-bit product it stands for, instead of overflowing.
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(from_.id()) * 2u);
}

void RotateTask::Tick() {
  engine::SceneNode* node = from_.tryGet();
  if (node == nullptr) {
    Dispose();
    return;
  }
  engine::Quat current = read(*node);
  if (!reachedAt(current)) {
    const float dt = engine::Time::deltaTime();
    switch (moveType_) {
      case MoveType::towards:
        write(*node, engine::Quat::rotateTowards(current, targetRotation_, RotateSpeed * dt));
        break;
      // The factor is a share of what remains: speed 5 at dt 0.02 gives 0.1, so the turn slows as
      // it nears the target.
      case MoveType::lerp: write(*node, engine::Quat::lerp(current, targetRotation_, RotateSpeed * dt)); break;
      case MoveType::Curve:
        write(*node,
              engine::Quat::lerp(current, targetRotation_, detail::curveFactor(animationCurve, time_, RotateSpeed)));
        time_ += dt;
        break;
    }
    // Read back after the write, so a step that arrives finishes in this tick and not in the next.
    current = read(*node);
    if (!reachedAt(current)) return;
  }
  if (queue_.empty()) {
    write(*node, targetRotation_);
    EndAction.runOnce();
    Dispose();
  } else {
    // Only the target changes here; turning towards it begins with the next Tick.
    targetRotation_ = queue_.dequeue();
  }
}

void RotateTask::Dispose() { Update::ZevoUpdate::Remove(*this); }

}  // namespace ZevoTools::Move
