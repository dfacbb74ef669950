#include "ZevoTools/Update/TaskList.h"

#include <stdexcept>
#include <string>
#include <typeinfo>

#include "ZevoTools/Update/UpdateTask.h"

namespace ZevoTools::Update {

const TaskList::Item& TaskList::operator[](int index) const {
  if (index < 0 || index >= size())
    throw std::out_of_range("task index " + std::to_string(index) + " outside a list of " + std::to_string(size()));
  return items_[static_cast<std::size_t>(index)];
}

void TaskList::add(Item task) {
  if (!task) return;
  // The exact type only: a class derived from UpdateTask may tick differently.
  const ITickable& listed = *task;
  UpdateTask* plain = typeid(listed) == typeid(UpdateTask) ? static_cast<UpdateTask*>(task.get()) : nullptr;
  // Room first, so that the arrays keep one length if an allocation fails.
  // A first task makes room for a busy moment's worth (score labels in flight, moves), so that
  // the list seldom grows in the middle of play.
  constexpr std::size_t kFirstRoom = 64;
  if (plain_.size() == plain_.capacity()) plain_.reserve(plain_.empty() ? kFirstRoom : 2 * plain_.capacity());
  if (items_.size() == items_.capacity()) items_.reserve(items_.empty() ? kFirstRoom : 2 * items_.capacity());
  items_.push_back(std::move(task));
  plain_.push_back(plain);
}

int TaskList::indexOf(const ITickable& task) const {
  const std::size_t n = items_.size();
  for (std::size_t i = 0; i < n; ++i) {
    const ITickable* item = items_[i].get();
    if (item == &task || item->Equals(task)) return static_cast<int>(i);
  }
  return -1;
}

bool TaskList::remove(const ITickable& task) {
  const int i = indexOf(task);
  if (i < 0) return false;
  removeAt(i);
  return true;
}

void TaskList::removeAt(int index) {
  if (index < 0 || index >= size())
    throw std::out_of_range("task index " + std::to_string(index) + " outside a list of " + std::to_string(size()));
  const auto at = items_.begin() + index;
  Item task = std::move(*at);
  items_.erase(at);
  plain_.erase(plain_.begin() + index);
  // A walk that has passed this place would now skip the task that moved into it.
  const std::size_t at_ = static_cast<std::size_t>(index);
  for (Walk* w = walks_; w != nullptr; w = w->outer)
    if (at_ < w->next) --w->next;
  retire(std::move(task));
}

void TaskList::clear() {
  std::vector<Item> old;
  old.swap(items_);
  plain_.clear();
  for (Walk* w = walks_; w != nullptr; w = w->outer) w->next = 0;
  for (Item& task : old) retire(std::move(task));
}

void TaskList::retire(Item&& task) {
  if (walkDepth_ > 0) retired_.push_back(std::move(task));
  // Outside a walk the reference simply drops here.
}

void TaskList::releaseRetired() {
  // One at a time: a task's destructor may remove or retire other tasks.
  while (!retired_.empty()) {
    Item last = std::move(retired_.back());
    retired_.pop_back();
    last.reset();
  }
}

void TaskList::tickAll() {
  struct Depth {
    Depth() { ++walkDepth_; }
    ~Depth() {
      if (--walkDepth_ == 0) releaseRetired();
    }
  } depth;
  // The cursor lives in the list, so that removals during the walk can move it back (see the
  // header). The size is read again before every tick; both arrays always have the same length.
  struct Frame {
    explicit Frame(TaskList& list) : list(list) {
      walk.outer = list.walks_;
      list.walks_ = &walk;
    }
    ~Frame() { list.walks_ = walk.outer; }
    TaskList& list;
    Walk walk;
  } frame(*this);
  std::size_t& next = frame.walk.next;
  while (next < plain_.size()) {
    const std::size_t i = next++;
    if (UpdateTask* task = plain_[i]) task->tickStage();
    else items_[i]->Tick();
  }
}

}  // namespace ZevoTools::Update
