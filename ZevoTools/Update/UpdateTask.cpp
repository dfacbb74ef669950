#include "ZevoTools/Update/UpdateTask.h"

#include "ZevoTools/Update/ZevoUpdate.h"

namespace ZevoTools::Update {

UpdateTask::UpdateTask(Callback updateAction, Predicate endCondition, Callback endAction, std::int32_t calledInstanceId)
    : currentData{std::move(updateAction), std::move(endCondition)},
      EndAction(std::move(endAction)),
      CalledInstanceId(calledInstanceId) {}

UpdateTask& UpdateTask::Join(ActionData data) {
  dataQueue.enqueue(std::move(data));
  return *this;
}

UpdateTask& UpdateTask::Join(Callback action, Predicate endCondition) {
  return Join(ActionData{std::move(action), std::move(endCondition)});
}

// Kept out of Tick so that the tick of a running stage stays a few instructions long.
void UpdateTask::stageEnded() {
  if (dataQueue.empty()) {
    // The end callback runs while the task is still registered.
    if (EndAction) EndAction();
    Dispose();
    return;
  }
  // The next stage's callback first runs at the next tick.
  currentData = dataQueue.dequeue();
}

void UpdateTask::Dispose() { ZevoUpdate::Remove(*this); }

}  // namespace ZevoTools::Update
