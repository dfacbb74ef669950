#pragma once
// A first-in-first-out queue on one vector. Unlike std::deque it allocates nothing while empty,
// which keeps making a task with no joined stages to a single allocation.

#include <cstddef>
#include <stdexcept>
#include <utility>
#include <vector>

namespace ZevoTools::Update {

template <class T>
class FifoQueue {
 public:
  /// Appends at the back.
  void enqueue(T value) { items_.push_back(std::move(value)); }

  /// Removes and returns the front; throws std::out_of_range when empty.
  T dequeue() {
    if (empty()) throw std::out_of_range("dequeue from an empty queue");
    T front = std::move(items_[head_]);
    ++head_;
    if (head_ == items_.size()) {
      items_.clear();  // keeps the capacity for the next stages
      head_ = 0;
    } else if (head_ >= 32 && head_ * 2 >= items_.size()) {
      items_.erase(items_.begin(), items_.begin() + static_cast<std::ptrdiff_t>(head_));
      head_ = 0;
    }
    return front;
  }

  /// The front; throws std::out_of_range when empty.
  const T& front() const {
    if (empty()) throw std::out_of_range("front of an empty queue");
    return items_[head_];
  }

  int size() const { return static_cast<int>(items_.size() - head_); }  ///< entries waiting
  bool empty() const { return head_ == items_.size(); }                 ///< no entry waiting
  void clear() {                                                        ///< drops every entry
    items_.clear();
    head_ = 0;
  }
  /// The i-th waiting entry, 0 = front; throws std::out_of_range.
  const T& at(int i) const {
    if (i < 0 || i >= size()) throw std::out_of_range("queue index out of range");
    return items_[head_ + static_cast<std::size_t>(i)];
  }

 private:
  std::vector<T> items_;
  std::size_t head_ = 0;
};

}  // namespace ZevoTools::Update
