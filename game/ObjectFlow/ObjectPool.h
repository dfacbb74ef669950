#pragma once
// A pool of objects made by a factory: Get takes the oldest idle one or makes a new one.

#include <deque>
#include <functional>

namespace skyfist {

template <class T>
class ObjectPool {
 public:
  using InstantiateEvent = std::function<T()>;

  explicit ObjectPool(InstantiateEvent factory) : _instantiateEvent(std::move(factory)) {}

  /// The oldest idle object, or a new one from the factory.
  T Get() {
    if (_pool.empty()) return _instantiateEvent();
    T t = std::move(_pool.front());
    _pool.pop_front();
    return t;
  }
  /// Puts an object back (no test for doubles).
  void Return(T selected) { _pool.push_back(std::move(selected)); }
  std::size_t idleCount() const { return _pool.size(); }

 private:
  InstantiateEvent _instantiateEvent;
  std::deque<T> _pool;
};

}  // namespace skyfist
