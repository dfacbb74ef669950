#pragma once
// A scheduler task that turns a node's rotation (local or world) towards a target, then through a
// queue of further targets; at the last one it sets the exact rotation, runs its end callbacks
// once and leaves the scheduler. Like MoveTask it lets go of a destroyed node at its next tick,
// without end callbacks.

#include <cstdint>

#include "ZevoTools/Callables.h"
#include "ZevoTools/Move/FinishEvents.h"
#include "ZevoTools/Move/MoveType.h"
#include "ZevoTools/Update/FifoQueue.h"
#include "ZevoTools/Update/ITickable.h"
#include "engine/core/Object.h"
#include "engine/scene/SceneComponent.h"  // also SceneNode, complete

namespace ZevoTools::Move {

class RotateTask final : public Update::ITickable {
 public:
  static constexpr std::uint8_t DefaultSpeed = 3;
  static constexpr std::uint8_t DefaultRotationSpeed = 2;
  static constexpr std::uint8_t RotationTolerance = 1;  ///< degrees

  /// Makes the task; registers nothing. The target and the speed are read once.
  RotateTask(engine::SceneNode& from, const engine::Quat& targetRotation, CurveRef animationCurve, MoveType moveType,
             const float& rotateSpeed = DefaultRotationSpeed, bool isLocal = true, Callback endAction = {});
  RotateTask(const RotateTask&) = delete;
  RotateTask& operator=(const RotateTask&) = delete;

  /// Queues a further target rotation (in the task's own space); returns the task.
  RotateTask& JoinRotation(engine::Quat target);
  /// Appends an end callback; they run once, in order, when the task finishes.
  RotateTask& AddFinishEvent(Callback callback);
  /// Reached: the node is gone, within RotationTolerance degrees, or the target is the identity.
  bool RotationReached() const;

  void Tick() override;                      ///< one step
  std::int32_t InstanceId() const override;  ///< twice the node's ObjectId
  /// Leaves the scheduler now; no end callback runs.
  void Dispose();

  const engine::Ref<engine::SceneNode>& from() const { return from_; }     ///< the node turned
  MoveType moveType() const { return moveType_; }                          ///< fixed at creation
  bool IsLocal() const { return isLocal_; }                                ///< local or world rotation
  const Update::FifoQueue<engine::Quat>& queue() const { return queue_; }  ///< targets waiting
  engine::Quat targetRotation() const { return targetRotation_; }          ///< the current target

  float RotateSpeed = DefaultRotationSpeed;  ///< meaning set by moveType()
  CurveRef animationCurve;                   ///< read in MoveType::Curve only

 private:
  engine::Quat read(const engine::SceneNode& node) const { return isLocal_ ? node.localRotation() : node.rotation(); }
  void write(engine::SceneNode& node, engine::Quat q) const {
    if (isLocal_) node.setLocalRotation(q);
    else node.setRotation(q);
  }
  bool reachedAt(engine::Quat current) const {
    return detail::rotationAngle(current, targetRotation_) < RotationTolerance || detail::isIdentity(targetRotation_);
  }

  engine::Ref<engine::SceneNode> from_;
  MoveType moveType_;
  Update::FifoQueue<engine::Quat> queue_;
  FinishEvents EndAction;
  engine::Quat targetRotation_;
  bool isLocal_;
  float time_ = 0;
};

}  // namespace ZevoTools::Move
