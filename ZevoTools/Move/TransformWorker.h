#pragma once
// Ties a node's move, rotation and scale tasks together and runs one end callback when all of
// them have finished.
//
// A worker is a handle: copies share the same tasks and the same progress. The tasks keep the
// progress alive while they run, so a started worker may be dropped by its caller.

#include <memory>

#include "ZevoTools/Callables.h"
#include "ZevoTools/Move/MoveTask.h"
#include "ZevoTools/Move/RotateTask.h"
#include "ZevoTools/Move/ScaleTask.h"

namespace ZevoTools::Move {

class TransformWorker {
 public:
  /// Ties the tasks present (any may be null) to one end callback; registers nothing.
  TransformWorker(std::shared_ptr<MoveTask> moveTask, std::shared_ptr<RotateTask> rotateTask,
                  std::shared_ptr<ScaleTask> scaleTask, Callback endAction);

  /// Registers the tasks present for the per-frame step: move, then rotation, then scale. A second
  /// call (also through a copy) does nothing.
  void Start();
  /// When all parts have arrived, runs the end callback (once) and then Dispose().
  void Check();
  /// Nothing to release.
  void Dispose() {}

  bool moved() const { return progress_->moved; }      ///< the move task finished (or there is none)
  bool rotated() const { return progress_->rotated; }  ///< the rotation task finished (or none)
  bool scaled() const { return progress_->scaled; }    ///< the scale task finished (or none)
  /// The move task, or null when the worker carries no position.
  const std::shared_ptr<MoveTask>& moveTask() const { return moveTask_; }
  /// The rotation task, or null when it carries no rotation.
  const std::shared_ptr<RotateTask>& rotateTask() const { return rotateTask_; }
  /// The scale task, or null when it carries no scale.
  const std::shared_ptr<ScaleTask>& scaleTask() const { return scaleTask_; }
  /// The end callback; empty once it has run (it is released then, with what it holds).
  const Callback& endAction() const { return progress_->endAction; }

 private:
  // What the tasks' end callbacks update. It does not point back at the tasks, so a finished
  // worker holds no cycle.
  struct Progress {
    bool moved, rotated, scaled;
    bool started = false;
    Callback endAction;
    void check();
  };

  std::shared_ptr<Progress> progress_;
  std::shared_ptr<MoveTask> moveTask_;
  std::shared_ptr<RotateTask> rotateTask_;
  std::shared_ptr<ScaleTask> scaleTask_;
};

}  // namespace ZevoTools::Move
