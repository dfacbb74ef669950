/*
 * Runs workers one after another: each queued worker's end callback calls Request, which starts
 * the next or, with none left, runs the end action. The constructor only starts the first worker,
 * so that worker's own end callback must call Request for the chain to continue.
 */
#include "ZevoTools/Move/WorkerManager.h"

#include "ZevoTools/Move/TranslateExtensions.h"
#include "ZevoTools/ReadyVeriables.h"

namespace ZevoTools::Move {

WorkerManager::WorkerManager(engine::SceneNode& from, TransformWorker& firstWorker, TransposeFlags transformationFlags,
                             Callback endAction)
    : transformationFlags_(transformationFlags), from_(from), endAction_(std::move(endAction)) {
  firstWorker.Start();
}

// Needs a manager already owned by a shared_ptr, because of shared_from_this.
void WorkerManager::Add(const RTS& rts) {
  // The queued worker's end callback holds the manager; the hold ends when that callback has run.
  transposeWorkers_.enqueue(TranslateExtensions::TransformationLerp(*from_, rts, transformationFlags_, MoveType::Curve,
                                                                    ReadyVeriables::Linear(),
                                                                    [self = shared_from_this()] { self->Request(); }));
}

void WorkerManager::Request() {
  if (transposeWorkers_.empty()) {
    Dispose();
    return;
  }
  transposeWorkers_.dequeue().Start();
}

void WorkerManager::Dispose() {
  Callback action = std::move(endAction_);
  endAction_ = nullptr;
  if (action) action();
}

}  // namespace ZevoTools::Move
