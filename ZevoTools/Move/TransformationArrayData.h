#pragma once
// A path of nodes that a node travels along, each leg timed by its length: a leg of mean length
// takes `timePerPoint` seconds. The node passes through node 0, 1, ..., n - 2 (each shifted by
// `anchor`); the last node only sets the length of the leg before it.

#include <memory>
#include <utility>
#include <vector>

#include "ZevoTools/Callables.h"
#include "ZevoTools/Move/TransposeFlags.h"
#include "ZevoTools/Move/WorkerManager.h"
#include "ZevoTools/Update/FifoQueue.h"
#include "engine/core/Object.h"
#include "engine/math/Vec.h"
#include "engine/scene/SceneComponent.h"  // also SceneNode, complete

namespace ZevoTools::Move {

class TransformationArrayData {
 public:
  /// One leg: its start node and its length (the distance to the next node).
  using Leg = std::pair<engine::Ref<engine::SceneNode>, float>;

  /// A path through these nodes, a leg of mean length taking timePerPoint seconds.
  TransformationArrayData(std::vector<engine::Ref<engine::SceneNode>> transforms, float timePerPoint)
      : transforms(std::move(transforms)), timePerPoint(timePerPoint) {}

  /// Runs the path on `from` with a chain of workers; `endAction` runs after the last leg.
  /// A path of fewer than two nodes has no leg: `endAction` runs at once. A second call builds
  /// the legs again from the nodes as they stand then, and runs the path again.
  void Proceed(engine::SceneNode& from, TransposeFlags transposeFlags = TransposeFlags::none, Callback endAction = {});
  /// Nothing to release.
  void Dispose() {}

  std::vector<engine::Ref<engine::SceneNode>> transforms;  ///< the path nodes, in order
  float timePerPoint;                                      ///< seconds for a leg of mean length
  engine::Vec3 anchor;                                     ///< added to every node's position

  /// The worker chain of the last Proceed, or null.
  const std::shared_ptr<WorkerManager>& workerManager() const { return workerManager_; }

 private:
  Update::FifoQueue<Leg>& Transformations();

  Update::FifoQueue<Leg> _transposions;
  std::shared_ptr<WorkerManager> workerManager_;
};

}  // namespace ZevoTools::Move
