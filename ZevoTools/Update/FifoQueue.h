#pragma once
// A first-in-first-out queue. It is one pointer wide and allocates nothing until the first
// entry comes: most tasks never join a stage, and a walk over many tasks is bound by how many
// bytes it reads.

#include <cstddef>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace ZevoTools::Update {

template <class T>
class FifoQueue {
 public:
  FifoQueue() = default;
  /// A copy of the queue and its entries.
  FifoQueue(const FifoQueue& other) : impl_(other.impl_ ? std::make_unique<Impl>(*other.impl_) : nullptr) {}
  FifoQueue(FifoQueue&&) noexcept = default;
  /// Replaces the entries with a copy of the other's.
  FifoQueue& operator=(const FifoQueue& other) {
    if (this != &other) impl_ = other.impl_ ? std::make_unique<Impl>(*other.impl_) : nullptr;
    return *this;
  }
  FifoQueue& operator=(FifoQueue&&) noexcept = default;

  /// Appends at the back.
  void enqueue(T value) {
    if (!impl_) impl_ = std::make_unique<Impl>();
    impl_->items.push_back(std::move(value));
  }

  /// Removes and returns the front; throws std::out_of_range when empty.
  T dequeue() {
    if (empty()) throw std::out_of_range("dequeue from an empty queue");
    Impl& q = *impl_;
    T front = std::move(q.items[q.head]);
    ++q.head;
    if (q.head == q.items.size()) {
      q.items.clear();  // keeps the capacity for the next entries
      q.head = 0;
    } else if (q.head >= 32 && q.head * 2 >= q.items.size()) {
      q.items.erase(q.items.begin(), q.items.begin() + static_cast<std::ptrdiff_t>(q.head));
      q.head = 0;
    }
    return front;
  }

  /// The front; throws std::out_of_range when empty.
  const T& front() const {
    if (empty()) throw std::out_of_range("front of an empty queue");
    return impl_->items[impl_->head];
  }

  /// Entries waiting.
  int size() const { return impl_ ? static_cast<int>(impl_->items.size() - impl_->head) : 0; }
  /// No entry waiting.
  bool empty() const { return !impl_ || impl_->head == impl_->items.size(); }
  /// Drops every entry.
  void clear() {
    if (impl_) {
      impl_->items.clear();
      impl_->head = 0;
    }
  }
  /// The i-th waiting entry, 0 = front; throws std::out_of_range.
  const T& at(int i) const {
    if (i < 0 || i >= size()) throw std::out_of_range("queue index out of range");
    return impl_->items[impl_->head + static_cast<std::size_t>(i)];
  }

 private:
  struct Impl {
    std::vector<T> items;
    std::size_t head = 0;
  };
  std::unique_ptr<Impl> impl_;
};

}  // namespace ZevoTools::Update
