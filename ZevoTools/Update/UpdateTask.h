#pragma once
// A task that runs a callback at every tick while its condition holds, stage after stage, then
// runs its end callback and leaves the scheduler.
//
// Note the sense of endCondition: it is a while-condition. The stage goes on while it returns
// true and ends at the first tick on which it returns false (tested after the callback).

#include <cstdint>

#include "ZevoTools/Callables.h"
#include "ZevoTools/Update/FifoQueue.h"
#include "ZevoTools/Update/ITickable.h"

namespace ZevoTools::Update {

class UpdateTask : public ITickable {
 public:
  /// One stage: the callback of each tick and the condition that keeps the stage going.
  struct ActionData {
    Callback updateAction;   ///< may be changed, though not from inside its own call
    Predicate endCondition;  ///< true: the stage goes on

    void Invoke() const { updateAction(); }           ///< runs updateAction
    bool CheckEnd() const { return endCondition(); }  ///< true means the stage goes on
  };

  /// Makes the first stage; registers nothing.
  UpdateTask(Callback updateAction, Predicate endCondition, Callback endAction = {}, std::int32_t calledInstanceId = 0);
  UpdateTask(const UpdateTask&) = delete;
  UpdateTask& operator=(const UpdateTask&) = delete;

  /// Appends a stage behind the others; returns this task so that joins chain.
  UpdateTask& Join(ActionData data);
  /// Appends a stage made of `action` and `endCondition`; returns this task.
  UpdateTask& Join(Callback action, Predicate endCondition);

  void Tick() override { tickStage(); }                                  ///< one step of the current stage
  std::int32_t InstanceId() const override { return CalledInstanceId; }  ///< the id given at creation
  /// Leaves the scheduler now, without running the end callback.
  void Dispose();

  // The current stage comes first: a walk then reads one cache line of the task.
  ActionData currentData;           ///< the stage being run
  FifoQueue<ActionData> dataQueue;  ///< the stages waiting behind the current one

 private:
  friend class TaskList;  // a walk calls tickStage() directly on plain UpdateTasks

  // The body of Tick, visible here so that a walk can inline it: a running stage costs its two
  // calls and nothing more.
  void tickStage() {
    currentData.updateAction();
    if (currentData.endCondition()) return;
    stageEnded();
  }
  [[gnu::noinline]] void stageEnded();

  Callback EndAction;  // may be empty
  std::int32_t CalledInstanceId;
};

}  // namespace ZevoTools::Update
