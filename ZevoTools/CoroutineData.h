#pragma once
// The data of a chained delay: the first entry and a queue of entries waiting behind it, each a
// callback (or a wired event) with its own delay. T is the type of a delay: int (frames) or float
// (seconds).
//
// Copies share the queue but each holds its own current entry. AsyncUpdate's routine holds one
// copy and the caller another, so entries added through the caller's copy while the routine
// waits are run by it; Dequeue and Dispose change only the copy they are called on.
//
// The default value (what a delay returns when it ran its callback at once) has no queue: Add on
// it queues nothing, as no routine is behind it to run the entry, just as an entry queued after
// its routine has ended never runs.

#include <memory>
#include <utility>

#include "ZevoTools/Callables.h"
#include "ZevoTools/Tuples.h"
#include "ZevoTools/Update/FifoQueue.h"
#include "engine/core/Recycled.h"
#include "engine/scene/WiredEvent.h"

namespace ZevoTools {

namespace detail {

/// The shared part of CoroutineData and CoroutineDataWired; A is what an entry runs.
template <class A, class T>
class ChainData {
 public:
  using Entry = Tuple2<A, T>;  ///< value: what runs; value1: the entry's delay

  /// No queue, no current entry.
  ChainData() = default;
  /// A new empty queue and a first entry (which never enters the queue).
  ChainData(A action, T delay)
      : queue(engine::recycled::makeShared<Update::FifoQueue<std::shared_ptr<Entry>>>()),
        currentAction(engine::recycled::makeShared<Entry>(std::move(action), delay)) {}

  /// Appends an entry to the shared queue (nothing without a queue); returns a copy so calls chain.
  ChainData Add(A action, T delay) {
    if (queue) queue->enqueue(engine::recycled::makeShared<Entry>(std::move(action), delay));
    return *this;
  }
  /// Takes the front entry of the queue as this copy's current entry.
  void Dequeue() { currentAction = queue->dequeue(); }
  /// Lets go of the queue in this copy; other copies keep theirs.
  void Dispose() { queue.reset(); }

  bool hasQueue() const { return queue != nullptr; }            ///< false for the default value and after Dispose
  bool queueEmpty() const { return !queue || queue->empty(); }  ///< no entry waiting
  int pending() const { return queue ? queue->size() : 0; }     ///< entries waiting
  const std::shared_ptr<Entry>& current() const { return currentAction; }  ///< runs next or ran last; null when none
  T currentDelay() const { return currentAction->value1; }                 ///< delay of the current entry

 protected:
  std::shared_ptr<Update::FifoQueue<std::shared_ptr<Entry>>> queue;
  std::shared_ptr<Entry> currentAction;
};

}  // namespace detail

/// A chained delay of callbacks.
template <class T>
class CoroutineData : public detail::ChainData<Callback, T> {
 public:
  using detail::ChainData<Callback, T>::ChainData;
  /// A chain made from its shared data (what the delays hand back).
  CoroutineData(detail::ChainData<Callback, T> base) : detail::ChainData<Callback, T>(std::move(base)) {}

  /// Appends an entry; returns a copy so calls chain.
  CoroutineData Add(Callback action, T delay) { return detail::ChainData<Callback, T>::Add(std::move(action), delay); }
  /// Runs the current entry's callback.
  void Invoke() const { this->currentAction->value(); }
};

/// A chained delay of wired events. Each entry keeps its own copy of the event as it was when
/// the entry was made (its wired listeners and its code listeners).
template <class T>
class CoroutineDataWired : public detail::ChainData<engine::WiredEvent, T> {
 public:
  using detail::ChainData<engine::WiredEvent, T>::ChainData;
  /// A chain of wired events made from its shared data.
  CoroutineDataWired(detail::ChainData<engine::WiredEvent, T> base)
      : detail::ChainData<engine::WiredEvent, T>(std::move(base)) {}

  /// Appends an entry; returns a copy so calls chain.
  CoroutineDataWired Add(engine::WiredEvent action, T delay) {
    return detail::ChainData<engine::WiredEvent, T>::Add(std::move(action), delay);
  }
  /// Invokes the current entry's event (all its listeners).
  void Invoke() const { this->currentAction->value.invoke(); }
};

}  // namespace ZevoTools
