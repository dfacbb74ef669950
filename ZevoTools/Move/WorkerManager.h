#pragma once
// Runs transformation workers one after another on one node: the first at once, then each queued
// worker when the one before it asks for the next (Request), then the end callback.
//
// Queued workers call Request() from their end callbacks, so the manager must be owned by a
// std::shared_ptr (std::make_shared); the running chain then keeps it alive.

#include <memory>

#include "ZevoTools/Callables.h"
#include "ZevoTools/Move/RTS.h"
#include "ZevoTools/Move/TransformWorker.h"
#include "ZevoTools/Move/TransposeFlags.h"
#include "ZevoTools/Update/FifoQueue.h"
#include "engine/core/Object.h"
#include "engine/scene/SceneComponent.h"  // also SceneNode, complete

namespace ZevoTools::Move {

class WorkerManager : public std::enable_shared_from_this<WorkerManager> {
 public:
  /// Starts `firstWorker` at once; it is not queued, so its own end callback must call Request().
  WorkerManager(engine::SceneNode& from, TransformWorker& firstWorker, TransposeFlags transformationFlags,
                Callback endAction);

  /// Queues a worker towards `rts` (MoveType::Curve on the linear ready-made curve) that calls
  /// Request() when it ends. Not started here.
  void Add(const RTS& rts);
  /// Starts the next queued worker; with none left the chain is over and Dispose() runs.
  void Request();
  /// Runs the end callback (once).
  void Dispose();

  TransposeFlags transformationFlags() const { return transformationFlags_; }  ///< fixed at creation
  const engine::Ref<engine::SceneNode>& from() const { return from_; }         ///< the node carried
  int queuedWorkers() const { return transposeWorkers_.size(); }               ///< workers waiting

 private:
  TransposeFlags transformationFlags_;
  engine::Ref<engine::SceneNode> from_;
  Update::FifoQueue<TransformWorker> transposeWorkers_;
  Callback endAction_;
};

}  // namespace ZevoTools::Move
