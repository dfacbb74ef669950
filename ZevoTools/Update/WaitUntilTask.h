#pragma once
// A value-type task that waits until a condition turns true, runs its action, and goes on with
// the next joined stage, if any.
//
// Copies share the queue of joined stages but each holds its own current stage. Registration
// stores a copy in the scheduler; only that copy advances. Two values are equal when they share
// the queue, hold the same condition and action callables as their current stage and the same
// instance id, so Dispose through the caller's copy finds the scheduler's copy only while that
// one is still on the same stage.
//
// Note the sense of endCondition here: the stage ends at the first tick on which it is true.

#include <cstdint>
#include <memory>

#include "ZevoTools/Callables.h"
#include "ZevoTools/Update/FifoQueue.h"
#include "ZevoTools/Update/ITickable.h"

namespace ZevoTools::Update {

class WaitUntilTask : public ITickable {
 public:
  /// One stage: the condition waited for and the action run when it holds.
  struct WaitTaskData {
    Predicate endCondition;
    Callback EndAction;
    friend bool operator==(const WaitTaskData&, const WaitTaskData&) = default;
  };

  /// Makes the first stage and a new shared queue; registers nothing.
  WaitUntilTask(Predicate endCondition, Callback endAction, std::int32_t calledInstanceId = 0);

  /// Appends a stage to the shared queue; every copy sees it.
  void Join(Predicate endCondition, Callback endAction);

  void Tick() override;                                                  ///< tests the current stage
  std::int32_t InstanceId() const override { return calledInstanceId; }  ///< the id given at creation
  /// Removes a value equal to this one from the scheduler (see the header comment).
  void Dispose() const;
  /// Field equality with another WaitUntilTask (or the scheduler's copy of one).
  bool Equals(const ITickable& other) const override;

  /// Field equality: the same tasks, current task and caller id.
  friend bool operator==(const WaitUntilTask& a, const WaitUntilTask& b) {
    return a.tasks == b.tasks && a.currentTask == b.currentTask && a.calledInstanceId == b.calledInstanceId;
  }

 private:
  std::shared_ptr<FifoQueue<WaitTaskData>> tasks;
  WaitTaskData currentTask;
  std::int32_t calledInstanceId;
};

}  // namespace ZevoTools::Update
