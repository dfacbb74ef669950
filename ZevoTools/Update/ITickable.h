#pragma once
// The interface of every scheduler task, and the step a task is registered for.

#include <cstdint>

namespace ZevoTools::Update {

/// The step of the frame a task is registered for. Register compares single values: a
/// combination such as 3 selects no list, just as SlowUpdate does.
enum class UpdateType : std::int32_t {
  fixedTime = 1,   ///< FixedTasks, each fixed step
  normal = 2,      ///< Tasks, each frame
  SlowUpdate = 4,  ///< no list: the task is not registered
  lateUpdate = 8,  ///< LateTasks, each late step
};

/// A task the scheduler ticks.
class ITickable {
 public:
  virtual ~ITickable() = default;
  /// One step of the task; called once per step while it is registered.
  virtual void Tick() = 0;
  /// The ObjectId of the object on whose behalf the task runs, or 0.
  virtual std::int32_t InstanceId() const = 0;
  /// Whether `other` is this task: identity, unless the task is a value type that compares fields.
  virtual bool Equals(const ITickable& other) const { return this == &other; }

 protected:
  ITickable() = default;
  ITickable(const ITickable&) = default;
  ITickable& operator=(const ITickable&) = default;
};

}  // namespace ZevoTools::Update
