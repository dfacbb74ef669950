/*
 * Joins up to three tasks through one shared Progress record. The constructor adds an end callback
 * to each task present; it sets that part's flag and calls Progress::check, which runs the end
 * callback once all flags are set.
 */
#include "ZevoTools/Move/TransformWorker.h"

#include "ZevoTools/Update/ZevoUpdate.h"
#include "engine/core/Recycled.h"

namespace ZevoTools::Move {

// A missing task counts as finished from the start. progress_ is declared first in the class, so
// its null tests read the parameters before the other members move from them.
TransformWorker::TransformWorker(std::shared_ptr<MoveTask> moveTask, std::shared_ptr<RotateTask> rotateTask,
                                 std::shared_ptr<ScaleTask> scaleTask, Callback endAction)
    : progress_(engine::recycled::makeShared<Progress>(
          Progress{!moveTask, !rotateTask, !scaleTask, false, std::move(endAction)})),
      moveTask_(std::move(moveTask)),
      rotateTask_(std::move(rotateTask)),
      scaleTask_(std::move(scaleTask)) {
  if (rotateTask_)
    rotateTask_->AddFinishEvent([p = progress_] {
      p->rotated = true;
      p->check();
    });
  if (scaleTask_)
    scaleTask_->AddFinishEvent([p = progress_] {
      p->scaled = true;
      p->check();
    });
  if (moveTask_)
    moveTask_->AddFinishEvent([p = progress_] {
      p->moved = true;
      p->check();
    });
}

void TransformWorker::Start() {
  if (progress_->started) return;
  progress_->started = true;
  if (moveTask_) Update::ZevoUpdate::Register(moveTask_);
  if (rotateTask_) Update::ZevoUpdate::Register(rotateTask_);
  if (scaleTask_) Update::ZevoUpdate::Register(scaleTask_);
}

void TransformWorker::Check() { progress_->check(); }

void TransformWorker::Progress::check() {
  if (!(moved && rotated && scaled)) return;
  // Taken out before the call: it runs once, and whatever it captured is released after it.
  Callback action = std::move(endAction);
  // Emptied before the call, so a Check made from inside the action finds nothing left to run.
  endAction = nullptr;
  if (action) action();
}

}  // namespace ZevoTools::Move
