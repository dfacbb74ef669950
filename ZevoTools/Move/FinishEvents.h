#pragma once
// The end callbacks of a motion task: run once, in the order added. The first callback is held
// inline, so a task with a single end callback (the common case) allocates no list.

#include <utility>
#include <vector>

#include "ZevoTools/Callables.h"

namespace ZevoTools::Move {

class FinishEvents {
 public:
  /// Appends a callback; an empty one is ignored.
  void add(Callback callback) {
    if (!callback) return;
    if (!first_) first_ = std::move(callback);
    else rest_.push_back(std::move(callback));
  }
  /// Number of callbacks waiting to run.
  int size() const { return first_ ? 1 + static_cast<int>(rest_.size()) : 0; }

  /// Runs the callbacks in order and forgets them. They are taken out first, so a callback that
  /// holds its own task (a cycle through this list) is released, and none runs twice.
  void runOnce() {
    Callback first = std::move(first_);
    std::vector<Callback> rest = std::move(rest_);
    first_ = nullptr;
    rest_.clear();
    if (first) first();
    for (const Callback& c : rest) c();
  }

 private:
  Callback first_;
  std::vector<Callback> rest_;
};

}  // namespace ZevoTools::Move
