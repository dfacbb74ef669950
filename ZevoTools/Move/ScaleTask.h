#pragma once
// A scheduler task that carries a node's local scale towards a target, then through a queue of
// further targets; at the last one it sets the exact scale, runs its end callbacks once and
// leaves the scheduler. Like MoveTask it lets go of a destroyed node at its next tick, without
// end callbacks.

#include <cstdint>

#include "ZevoTools/Callables.h"
#include "ZevoTools/Move/FinishEvents.h"
#include "ZevoTools/Move/MoveType.h"
#include "ZevoTools/Update/FifoQueue.h"
#include "ZevoTools/Update/ITickable.h"
#include "engine/core/Object.h"
#include "engine/scene/SceneComponent.h"  // also SceneNode, complete

namespace ZevoTools::Move {

class ScaleTask final : public Update::ITickable {
 public:
  static constexpr std::uint8_t DefaultSpeed = 3;
  static constexpr float DefaultRotationSpeed = 5.0f;
  static constexpr float ScaleTolerance = 0.001f;

  /// Makes the task; registers nothing. With `isPlus` the target is an offset from the current
  /// local scale, added once here. The target and the speed are read once.
  ScaleTask(engine::SceneNode& from, const engine::Vec3& targetScale, const float& moveSpeed, bool isPlus,
            CurveRef animationCurve = {}, MoveType moveType = MoveType::towards, Callback endAction = {});
  ScaleTask(const ScaleTask&) = delete;
  ScaleTask& operator=(const ScaleTask&) = delete;

  /// Queues a further target scale (absolute); returns the task.
  ScaleTask& Join(engine::Vec3 target);
  /// Appends an end callback; they run once, in order, when the task finishes.
  ScaleTask& AddFinishEvent(Callback callback);
  /// Reached: within ScaleTolerance of the target, or the target is zero (or the node is gone).
  bool ScaleReached() const;

  void Tick() override;                                            ///< one step
  std::int32_t InstanceId() const override { return from_.id(); }  ///< the node's ObjectId
  /// Leaves the scheduler now; no end callback runs.
  void Dispose();

  const engine::Ref<engine::SceneNode>& from() const { return from_; }     ///< the node scaled
  MoveType moveType() const { return moveType_; }                          ///< fixed at creation
  const Update::FifoQueue<engine::Vec3>& queue() const { return queue_; }  ///< targets waiting

  engine::Vec3 TargetScale;         ///< the current target
  float ScaleSpeed = DefaultSpeed;  ///< meaning set by moveType()
  CurveRef animationCurve;          ///< read in MoveType::Curve only

 private:
  bool reachedAt(engine::Vec3 current) const {
    return (current - TargetScale).sqrMagnitude() < ScaleTolerance * ScaleTolerance || detail::isZero(TargetScale);
  }

  engine::Ref<engine::SceneNode> from_;
  Update::FifoQueue<engine::Vec3> queue_;
  MoveType moveType_;
  FinishEvents EndAction;
  float timer_ = 0;
};

}  // namespace ZevoTools::Move
