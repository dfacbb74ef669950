/*
 * Turns a list of nodes into timed legs and runs them on one node as a chain of workers.
 * Transformations fills the leg queue when it is empty; Proceed measures the legs, then drains
 * that same queue into one directly started worker and a manager that queues the others.
 */
#include "ZevoTools/Move/TransformationArrayData.h"

#include "ZevoTools/Move/TranslateExtensions.h"
#include "ZevoTools/ReadyVeriables.h"

namespace ZevoTools::Move {

Update::FifoQueue<TransformationArrayData::Leg>& TransformationArrayData::Transformations() {
  // A path of n nodes gives n - 1 legs. Writing the bound as k + 1 < size avoids unsigned
  // wrap-around on an empty list.
  if (_transposions.empty())
    for (std::size_t k = 0; k + 1 < transforms.size(); ++k)
      _transposions.enqueue({transforms[k], engine::distance(transforms[k]->position(), transforms[k + 1]->position())});
  return _transposions;
}

void TransformationArrayData::Proceed(engine::SceneNode& from, TransposeFlags transposeFlags, Callback endAction) {
  auto& legs = Transformations();
  if (legs.empty()) {
    if (endAction) endAction();
    return;
  }
  // The lengths are summed before any leg is dequeued, since the mean needs them all. With
  // timePerPoint 2, legs of length 1 and 3 have mean 2, shares 0.5 and 1.5, and so receive 1 and
  // 3.
  float total = 0;
  for (int k = 0; k < legs.size(); ++k) total += legs.at(k).second;
  const float mean = total / static_cast<float>(legs.size());

  auto recordOf = [&](const Leg& leg) {
    const engine::SceneNode& node = *leg.first;
    // Legs of zero mean length (all nodes in one place) share the time equally.
    const float share = mean > 0 ? leg.second / mean : 1.0f;
    return RTS(node.position() + anchor, node.rotation(), node.localScale(), timePerPoint * share, 3, 3);
  };

  const Leg first = legs.dequeue();
  // The first worker's end callback reaches the manager through this cell, filled in below.
  auto manager = std::make_shared<std::shared_ptr<WorkerManager>>();
  TransformWorker firstWorker = TranslateExtensions::TransformationLerp(
      from, recordOf(first), transposeFlags, MoveType::Curve, ReadyVeriables::Linear(), [manager] {
        if (*manager) (*manager)->Request();
      });
  // Add uses shared_from_this, so the other legs can be queued only once make_shared has returned
  // an owner.
  workerManager_ = std::make_shared<WorkerManager>(from, firstWorker, transposeFlags, std::move(endAction));
  *manager = workerManager_;
  while (!legs.empty()) workerManager_->Add(recordOf(legs.dequeue()));
}

}  // namespace ZevoTools::Move
