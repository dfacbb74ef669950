/*
 * Carries a node's local scale towards TargetScale, one step per Tick, with the step size set by
 * the move type and ScaleSpeed. Arrival either takes the next target from the queue or, when none
 * waits, ends the task. Ticks and ScaleReached share one arrival test, so both agree on when a
 * target counts as reached.
 */
#include "ZevoTools/Move/ScaleTask.h"

#include "ZevoTools/Update/ZevoUpdate.h"
#include "engine/loop/Time.h"

namespace ZevoTools::Move {

ScaleTask::ScaleTask(engine::SceneNode& from, const engine::Vec3& targetScale, const float& moveSpeed, bool isPlus,
                     CurveRef animationCurve, MoveType moveType, Callback endAction)
    : TargetScale(targetScale), animationCurve(std::move(animationCurve)), from_(from), moveType_(moveType) {
  ScaleSpeed = moveSpeed;
  // The offset is resolved against the scale at construction, not at the first Tick: scale (1, 1,
  // 1) with offset (0.5, 0, 0) gives the target (1.5, 1, 1).
  if (isPlus) TargetScale += from.localScale();
  EndAction.add(std::move(endAction));
}

ScaleTask& ScaleTask::Join(engine::Vec3 target) {
  queue_.enqueue(target);
  return *this;
}

ScaleTask& ScaleTask::AddFinishEvent(Callback callback) {
  EndAction.add(std::move(callback));
  return *this;
}

bool ScaleTask::ScaleReached() const {
  const engine::SceneNode* node = from_.tryGet();
  return node == nullptr || reachedAt(node->localScale());
}

void ScaleTask::Tick() {
  engine::SceneNode* node = from_.tryGet();
  if (node == nullptr) {
    Dispose();
    return;
  }
  engine::Vec3 current = node->localScale();
  if (!reachedAt(current)) {
    const float dt = engine::Time::deltaTime();
    switch (moveType_) {
      case MoveType::towards: node->setLocalScale(engine::moveTowards(current, TargetScale, ScaleSpeed * dt)); break;
      case MoveType::lerp:
        // The clamp stops a long frame from overshooting: speed 5 at dt 0.3 gives 1.5, cut to 1,
        // which lands on the target.
        node->setLocalScale(current + (TargetScale - current) * engine::math::clamp01(ScaleSpeed * dt));
        break;
      case MoveType::Curve:
        node->setLocalScale(current + (TargetScale - current) * engine::math::clamp01(detail::curveFactor(
                                                                    animationCurve, timer_, ScaleSpeed)));
        timer_ += dt;
        break;
    }
    current = node->localScale();
    if (!reachedAt(current)) return;
  }
  if (queue_.empty()) {
    // Arrival allows a small tolerance, so this write removes the remaining difference before the
    // callbacks see the node.
    node->setLocalScale(TargetScale);
    EndAction.runOnce();
    Dispose();
  } else {
    TargetScale = queue_.dequeue();
  }
}

void ScaleTask::Dispose() { Update::ZevoUpdate::Remove(*this); }

}  // namespace ZevoTools::Move
