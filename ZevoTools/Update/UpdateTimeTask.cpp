#include "ZevoTools/Update/UpdateTimeTask.h"

#include "ZevoTools/Update/ZevoUpdate.h"
#include "engine/loop/Time.h"

namespace ZevoTools::Update {

bool UpdateTimeTask::ActionData::CheckEnd() const { return engine::Time::time() >= endTime; }

UpdateTimeTask::UpdateTimeTask(Callback updateAction, float endTime, Callback endAction, std::int32_t calledInstanceId)
    : currentData{std::move(updateAction), endTime},
      EndAction(std::move(endAction)),
      CalledInstanceId(calledInstanceId) {}

void UpdateTimeTask::Tick() {
  currentData.updateAction();
  if (engine::Time::time() < currentData.endTime) return;
  stageEnded();
}

void UpdateTimeTask::stageEnded() {
  if (dataQueue.empty()) {
    if (EndAction) EndAction();
    Dispose();
    return;
  }
  // A stage whose endTime has already passed still runs its callback once, at the next tick,
  // before it ends.
  currentData = dataQueue.dequeue();
}

void UpdateTimeTask::Dispose() { ZevoUpdate::Remove(*this); }

}  // namespace ZevoTools::Update
