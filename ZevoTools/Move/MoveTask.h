#pragma once
// A scheduler task that carries a node's position (world or local) towards a target, then
// through a queue of further targets; at the last one it sets the exact value, runs its end
// callbacks once and leaves the scheduler.
//
//   auto task = std::make_shared<MoveTask>(node, Vec3{0, 2, 0}, 4.0f, false, false);
//   task->Join({1, 2, 0}).AddFinishEvent([] { ... });
//   ZevoUpdate::Register(task);   // or NormalMove::Move, which does both
//
// The task refers to its node through an engine::Ref: when the node is destroyed the task
// changes nothing more, runs no end callback and leaves the scheduler at its next tick.

#include <cstdint>
#include <memory>

#include "ZevoTools/Callables.h"
#include "ZevoTools/Move/FinishEvents.h"
#include "ZevoTools/Move/MoveType.h"
#include "ZevoTools/Update/FifoQueue.h"
#include "ZevoTools/Update/ITickable.h"
#include "engine/core/Object.h"
#include "engine/core/Recycled.h"
#include "engine/scene/SceneComponent.h"  // also SceneNode, complete

namespace ZevoTools::Move {

class MoveTask final : public Update::ITickable {
 public:
  static constexpr std::uint8_t DefaultSpeed = 3;
  static constexpr float DefaultRotationSpeed = 5.0f;
  static constexpr float PositionTolerance = 0.001f;

  /// Makes the task; registers nothing. With `isPlus` the target is an offset from the node's
  /// current position (local when `isLocal`, else world), added once here. The target and the
  /// speed are read once.
  MoveTask(engine::SceneNode& from, const engine::Vec3& targetPosition, const float& moveSpeed, bool isPlus,
           bool isLocal, CurveRef animationCurve = {}, MoveType moveType = MoveType::towards, Callback endAction = {});
  MoveTask(const MoveTask&) = delete;
  MoveTask& operator=(const MoveTask&) = delete;

  /// Queues a further target (absolute, in the task's own space); returns the task.
  MoveTask& Join(engine::Vec3 target);
  /// Appends an end callback; they run once, in order, when the task finishes.
  MoveTask& AddFinishEvent(Callback callback);
  /// Reached: the node is gone, within PositionTolerance of the target, or the target is zero.
  bool PositionReached() const;

  void Tick() override;                                            ///< one step
  std::int32_t InstanceId() const override { return from_.id(); }  ///< the node's ObjectId
  /// Leaves the scheduler now; no end callback runs.
  void Dispose();

  const engine::Ref<engine::SceneNode>& from() const { return from_; }  ///< the node moved
  MoveType moveType() const { return moveType_; }                       ///< fixed at creation
  bool IsLocal() const { return isLocal_; }                             ///< local or world position
  /// Targets waiting (an empty queue when none was joined).
  const Update::FifoQueue<engine::Vec3>& queue() const;

  // Fields a tick reads sit together at the front.
  engine::Vec3 TargetPosition;     ///< the current target
  float MoveSpeed = DefaultSpeed;  ///< meaning set by moveType()

 private:
  engine::Ref<engine::SceneNode> from_;
  MoveType moveType_;
  bool isLocal_;
  float timer_ = 0;

 public:
  CurveRef animationCurve;  ///< read in MoveType::Curve only

 private:
  // A root node's world position is its local one: read and write it directly (the hot path).
  engine::Vec3 read(const engine::SceneNode& node) const {
    return isLocal_ || node.parent() == nullptr ? node.localPosition() : node.position();
  }
  void write(engine::SceneNode& node, engine::Vec3 p) const {
    if (isLocal_ || node.parent() == nullptr) node.setLocalPosition(p);
    else node.setPosition(p);
  }
  bool reachedAt(engine::Vec3 current) const {
    return (current - TargetPosition).sqrMagnitude() < PositionTolerance * PositionTolerance ||
           detail::isZero(TargetPosition);
  }

  // Queued targets and end callbacks live apart, made on first use: a plain move stays small,
  // which keeps the per-frame walk over many tasks dense in memory.
  struct Extras {
    Update::FifoQueue<engine::Vec3> queue;
    FinishEvents EndAction;
    // Made per move with a finish event: from recycled blocks, not the heap each time.
    static void* operator new(std::size_t size) { return engine::recycled::allocate(size); }
    static void operator delete(void* p, std::size_t size) noexcept { engine::recycled::release(p, size); }
  };
  Extras& extras();
  void tickGeneral(engine::SceneNode& node);
  [[gnu::noinline]] void arrive(engine::SceneNode& node);  // off the per-frame path
  void finish(engine::SceneNode& node);

  std::unique_ptr<Extras> extras_;
};

}  // namespace ZevoTools::Move
