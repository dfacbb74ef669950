#pragma once
// A task that runs a callback at every tick until a moment of game time, stage after stage, then
// runs its end callback and leaves the scheduler. The callback also runs at the first tick at
// which game time has reached the stage's endTime.

#include <cstdint>

#include "ZevoTools/Callables.h"
#include "ZevoTools/Update/FifoQueue.h"
#include "ZevoTools/Update/ITickable.h"

namespace ZevoTools::Update {

class UpdateTimeTask : public ITickable {
 public:
  /// One stage: the callback of each tick and the game time at which the stage ends.
  struct ActionData {
    Callback updateAction;  ///< may be changed, though not from inside its own call
    float endTime = 0;      ///< a moment of game time (seconds since the start), not a duration

    void Invoke() const { updateAction(); }  ///< runs updateAction
    bool CheckEnd() const;                   ///< true when game time >= endTime
  };

  /// Makes the first stage; registers nothing.
  UpdateTimeTask(Callback updateAction, float endTime, Callback endAction = {}, std::int32_t calledInstanceId = 0);
  UpdateTimeTask(const UpdateTimeTask&) = delete;
  UpdateTimeTask& operator=(const UpdateTimeTask&) = delete;

  void Tick() override;                                                  ///< one step of the current stage
  std::int32_t InstanceId() const override { return CalledInstanceId; }  ///< the id given at creation
  /// Leaves the scheduler now, without running the end callback.
  void Dispose();

  ActionData currentData;           ///< the stage being run
  FifoQueue<ActionData> dataQueue;  ///< the stages waiting behind the current one (no Join here)

 private:
  [[gnu::noinline]] void stageEnded();

  Callback EndAction;  // may be empty
  std::int32_t CalledInstanceId;
};

}  // namespace ZevoTools::Update
