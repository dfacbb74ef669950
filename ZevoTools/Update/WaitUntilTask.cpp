/*
 * Polls one condition per tick and runs the matching action when it turns true, then takes the
 * next stage from the shared queue or leaves the scheduler.
 */
#include "ZevoTools/Update/WaitUntilTask.h"

#include "ZevoTools/Update/ZevoUpdate.h"

namespace ZevoTools::Update {

WaitUntilTask::WaitUntilTask(Predicate endCondition, Callback endAction, std::int32_t calledInstanceId)
    : tasks(std::make_shared<FifoQueue<WaitTaskData>>()),
      currentTask{std::move(endCondition), std::move(endAction)},
      calledInstanceId(calledInstanceId) {}

void WaitUntilTask::Join(Predicate endCondition, Callback endAction) {
  tasks->enqueue(WaitTaskData{std::move(endCondition), std::move(endAction)});
}

void WaitUntilTask::Tick() {
  if (!currentTask.endCondition()) return;
  currentTask.EndAction();
  // Checked after the action, so an action that joins another stage keeps the task registered.
  if (tasks->empty()) {
    Dispose();
    return;
  }
  // The next condition is first tested at the next tick.
  currentTask = tasks->dequeue();
}

void WaitUntilTask::Dispose() const {
  const WaitUntilTask copy = *this;
  ZevoUpdate::Remove(copy);
}

bool WaitUntilTask::Equals(const ITickable& other) const {
  // A task registered by value sits inside a detail::ValueTask, so both the bare and the boxed
  // form are compared by value.
  if (const auto* v = dynamic_cast<const WaitUntilTask*>(&other)) return *this == *v;
  if (const auto* box = dynamic_cast<const detail::ValueTask<WaitUntilTask>*>(&other)) return *this == box->value;
  return false;
}

}  // namespace ZevoTools::Update
