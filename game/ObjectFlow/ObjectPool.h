#pragma once
// A pool of objects made by a factory: Get takes the oldest idle one or makes a new one.
//
// The idle objects sit in a ring that keeps its memory: handing them out and back again in
// play allocates nothing once the ring has held as many as were ever idle at once.

#include <cstddef>
#include <functional>
#include <utility>
#include <vector>

namespace skyfist {

template <class T>
class ObjectPool {
 public:
  using InstantiateEvent = std::function<T()>;

  explicit ObjectPool(InstantiateEvent factory) : _instantiateEvent(std::move(factory)) {}

  /// The oldest idle object, or a new one from the factory.
  T Get() {
    if (_count == 0) return _instantiateEvent();
    T t = std::move(_ring[_head]);
    _ring[_head] = T{};
    _head = (_head + 1) % _ring.size();
    --_count;
    return t;
  }
  /// Puts an object back (no test for doubles).
  void Return(T selected) {
    if (_count == _ring.size()) grow();
    _ring[(_head + _count) % _ring.size()] = std::move(selected);
    ++_count;
  }
  std::size_t idleCount() const { return _count; }
  /// Room for `n` idle objects, so that returning them later allocates nothing.
  void reserve(std::size_t n) {
    while (_ring.size() < n) grow();
  }

 private:
  // Twice the room, the idle objects moved to the front in their order.
  void grow() {
    std::vector<T> larger(_ring.empty() ? 8 : _ring.size() * 2);
    for (std::size_t i = 0; i < _count; ++i) larger[i] = std::move(_ring[(_head + i) % _ring.size()]);
    _ring = std::move(larger);
    _head = 0;
  }

  InstantiateEvent _instantiateEvent;
  std::vector<T> _ring;
  std::size_t _head = 0;
  std::size_t _count = 0;
};

}  // namespace skyfist
