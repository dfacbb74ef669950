#pragma once
// A scheduler task that moves one coordinate (x, y or z) of a node's position towards a value,
// a share of the remaining distance per frame, then through a queue of further single-axis
// targets. It ends within Tolerance of its last target (without snapping to it), leaves the
// per-frame list and runs its end callbacks.
//
// When its node is destroyed the task leaves the per-frame list at its next tick and runs no end
// callback.

#include <cstdint>
#include <vector>

#include "ZevoTools/Callables.h"
#include "ZevoTools/Update/FifoQueue.h"
#include "ZevoTools/Update/ITickable.h"
#include "engine/core/Object.h"
#include "engine/scene/SceneComponent.h"  // also SceneNode, complete

namespace ZevoTools::Move {

/// The axis a DirectionTask works on.
enum class MoveDirection : std::int32_t { x = 0, y = 1, z = 2 };

class DirectionTask final : public Update::ITickable {
 public:
  static constexpr float Tolerance = 0.002f;

  /// One target: an axis and the value to reach on it.
  struct DirectionData {
    /// A target of `pos` on the axis of `direction`.
    DirectionData(MoveDirection direction, float pos) : direction_(direction), pos(pos) {}
    MoveDirection direction() const { return direction_; }  ///< fixed at creation
    void Add(float value) { pos += value; }                 ///< shifts the target value

   private:
    MoveDirection direction_;

   public:
    float pos;  ///< the target value on the axis
  };

  /// Makes the task towards (axis, pos); registers nothing.
  DirectionTask(engine::SceneNode& from, MoveDirection direction, float pos, float speed = 5, bool isPlus = false,
                bool isLocal = false);
  DirectionTask(const DirectionTask&) = delete;
  DirectionTask& operator=(const DirectionTask&) = delete;

  /// Queues a further target, possibly on another axis; returns the task.
  DirectionTask& Join(float pos, MoveDirection moveDirection);
  /// Queues a further target; returns the task.
  DirectionTask& Join(DirectionData data);
  /// Adds to the speed; returns the task.
  DirectionTask& AddSpeed(float value);
  /// Adds an end callback (empty ones are ignored).
  void AddEndEvent(Callback callback);
  /// Removes the first end callback equal to `callback`; false when none is.
  bool RemoveEndEvent(const Callback& callback);

  void Tick() override;                                            ///< one step
  std::int32_t InstanceId() const override { return from_.id(); }  ///< the node's ObjectId
  /// Leaves the scheduler now; no end callback runs.
  void Dispose();

  const engine::Ref<engine::SceneNode>& from() const { return from_; }  ///< the node moved
  bool isPlus() const { return isPlus_; }    ///< queued targets are offsets from the axis value
  bool isLocal() const { return isLocal_; }  ///< local or world position
  const std::vector<Callback>& EndEvent() const { return endEvent_; }  ///< the end callbacks

  DirectionData CurrentData;  ///< the current axis and target
  float speed;                ///< the rate per second of the approach

 private:
  engine::Vec3 read(const engine::SceneNode& node) const { return isLocal_ ? node.localPosition() : node.position(); }
  void leaveFrameList();

  engine::Ref<engine::SceneNode> from_;
  Update::FifoQueue<DirectionData> queue_;
  bool isPlus_;
  bool isLocal_;
  std::vector<Callback> endEvent_;
};

}  // namespace ZevoTools::Move
