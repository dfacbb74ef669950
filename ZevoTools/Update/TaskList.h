#pragma once
// An ordered list of scheduler tasks that ticks may change while it is walked.
//
// The walk indexes the list and re-reads its size before every call, so a task appended by a
// tick is ticked later in the same walk. Every task listed when a walk starts is ticked exactly
// once in it, whatever ends or is removed before it: removing a task at or before the walk's
// place moves the place back with it. Removing a task behind the walk's place only shortens the
// walk (the removed task is not ticked). A task removed while any walk runs is not released
// until the outermost walk has ended: the task whose Tick() is running, or any other, never
// dies under its own feet, even when the list held its last reference.

#include <cstddef>
#include <memory>
#include <vector>

#include "ZevoTools/Update/ITickable.h"

namespace ZevoTools::Update {

class UpdateTask;

class TaskList {
 public:
  using Item = std::shared_ptr<ITickable>;

  TaskList() noexcept = default;  // constexpr (constant-initialised statics) wherever std::vector is
  TaskList(const TaskList&) = delete;
  TaskList& operator=(const TaskList&) = delete;

  int size() const { return static_cast<int>(items_.size()); }  ///< tasks listed
  bool empty() const { return items_.empty(); }                 ///< no task listed
  const Item& operator[](int index) const;                      ///< throws std::out_of_range
  /// The first listed task (reading only; walks index instead).
  std::vector<Item>::const_iterator begin() const { return items_.begin(); }
  /// Past the last listed task.
  std::vector<Item>::const_iterator end() const { return items_.end(); }

  /// Appends a task (also one that is listed already); null is ignored.
  void add(Item task);
  /// Index of the first task equal to `task` (its own Equals), or -1.
  int indexOf(const ITickable& task) const;
  /// Whether a task equal to `task` is listed.
  bool contains(const ITickable& task) const { return indexOf(task) >= 0; }
  /// Removes the first task equal to `task`; false when none is listed.
  bool remove(const ITickable& task);
  /// Removes the task at `index`; throws std::out_of_range.
  void removeAt(int index);
  /// Removes every task.
  void clear();

  /// Ticks the tasks in order (the walk described above). An exception from a tick ends the
  /// walk and passes through; the tasks behind it are not ticked in this walk.
  void tickAll();

  /// Walks running now, over all lists (nested walks count).
  static int walkDepth() { return walkDepth_; }

 private:
  void retire(Item&& task);
  static void releaseRetired();

  // A walk's place: the index of the next task it ticks. Walks of one list nest (a tick may walk
  // the same list again), so the list keeps them innermost first.
  struct Walk {
    std::size_t next = 0;
    Walk* outer = nullptr;
  };

  std::vector<Item> items_;
  // Beside each task: the task itself when it is exactly an UpdateTask (the most common task),
  // else null. The walk ticks those without a virtual call; it reads this array, not items_.
  std::vector<UpdateTask*> plain_;
  Walk* walks_ = nullptr;  // the walks of this list running now

  static inline int walkDepth_ = 0;
  static inline std::vector<Item> retired_;  // removed during a walk; freed when it ends
};

}  // namespace ZevoTools::Update
