#include "ZevoTools/Move/MoveTask.h"

#include <cmath>

#include "ZevoTools/Update/ZevoUpdate.h"
#include "engine/loop/Time.h"

namespace ZevoTools::Move {

MoveTask::MoveTask(engine::SceneNode& from, const engine::Vec3& targetPosition, const float& moveSpeed, bool isPlus,
                   bool isLocal, CurveRef animationCurve, MoveType moveType, Callback endAction)
    : TargetPosition(targetPosition),
      from_(from),
      moveType_(moveType),
      isLocal_(isLocal),
      animationCurve(std::move(animationCurve)) {
  MoveSpeed = moveSpeed;
  if (isPlus) TargetPosition += read(from);
  if (endAction) extras().EndAction.add(std::move(endAction));
}

MoveTask::Extras& MoveTask::extras() {
  if (!extras_) extras_ = std::make_unique<Extras>();
  return *extras_;
}

const Update::FifoQueue<engine::Vec3>& MoveTask::queue() const {
  static const Update::FifoQueue<engine::Vec3> none;
  return extras_ ? extras_->queue : none;
}

MoveTask& MoveTask::Join(engine::Vec3 target) {
  extras().queue.enqueue(target);
  return *this;
}

MoveTask& MoveTask::AddFinishEvent(Callback callback) {
  if (callback) extras().EndAction.add(std::move(callback));
  return *this;
}

bool MoveTask::PositionReached() const {
  const engine::SceneNode* node = from_.tryGet();
  return node == nullptr || reachedAt(read(*node));
}

void MoveTask::Tick() {
  engine::SceneNode* node = from_.tryGet();
  if (node == nullptr) [[unlikely]] {
    Dispose();
    return;
  }
  if (moveType_ != MoveType::towards || (!isLocal_ && node->parent() != nullptr)) {
    tickGeneral(*node);
    return;
  }
  // The common case, kept small: a towards move on a local (or root) position. The engine's
  // move-towards on the difference the reached test takes; the distance left after a step along
  // the line is known without reading the node back.
  const engine::Vec3 current = node->localPosition();
  const engine::Vec3 d = TargetPosition - current;
  const float sq = d.sqrMagnitude();
  if (!(sq < PositionTolerance * PositionTolerance) && !detail::isZero(TargetPosition)) {
    const float step = MoveSpeed * engine::Time::deltaTime();
    if (step >= 0.0f && sq <= step * step) {
      node->setLocalPosition(TargetPosition);
    } else {
      const float length = std::sqrt(sq);
      // current + d / length * step, as one packed division instead of three: each lane is
      // rounded exactly as the scalar form would be, so the path is bit for bit the same.
      using F4 = float __attribute__((vector_size(16)));
      const F4 moved = F4{current.x, current.y, current.z, 0} + F4{d.x, d.y, d.z, 0} / length * step;
      node->setLocalPosition({moved[0], moved[1], moved[2]});
      if (!(length - step < PositionTolerance)) return;
    }
  }
  arrive(*node);
}

void MoveTask::tickGeneral(engine::SceneNode& node) {
  engine::Vec3 current = read(node);
  if (!reachedAt(current)) {
    const float dt = engine::Time::deltaTime();
    switch (moveType_) {
      case MoveType::towards: write(node, engine::moveTowards(current, TargetPosition, MoveSpeed * dt)); break;
      case MoveType::lerp:
        write(node, current + (TargetPosition - current) * engine::math::clamp01(MoveSpeed * dt));
        break;
      case MoveType::Curve:
        // Unclamped on purpose: a curve above 1 carries the node past its target.
        write(node, current + (TargetPosition - current) * detail::curveFactor(animationCurve, timer_, MoveSpeed));
        timer_ += dt;
        break;
    }
    if (!reachedAt(read(node))) return;
  }
  arrive(node);
}

void MoveTask::arrive(engine::SceneNode& node) {
  if (extras_ && !extras_->queue.empty()) {
    TargetPosition = extras_->queue.dequeue();  // no step towards it in this tick
    return;
  }
  finish(node);
}

void MoveTask::finish(engine::SceneNode& node) {
  write(node, TargetPosition);
  if (extras_) extras_->EndAction.runOnce();
  Dispose();
}

void MoveTask::Dispose() { Update::ZevoUpdate::Remove(*this); }

}  // namespace ZevoTools::Move
