#pragma once
// Small blocks handed back and out again instead of going to the heap each time: what is made
// and dropped in the middle of play (routine frames and their states) reaches the heap only
// until the pool holds as many as were ever alive at once. Kept per thread, by size in steps
// of 16 bytes up to 512; larger blocks go to the heap as usual. Nothing is given back to the
// heap: the pool is as large as the busiest moment so far.

#include <cstddef>
#include <memory>
#include <new>
#include <utility>

namespace engine::recycled {

constexpr std::size_t kStep = 16;
constexpr std::size_t kLargest = 512;

/// The list of spare blocks of one size class.
inline void*& spareList(std::size_t sizeClass) {
  thread_local void* heads[kLargest / kStep] = {};
  return heads[sizeClass];
}

/// A block of at least `size` bytes, a spare one when there is one.
inline void* allocate(std::size_t size) {
  if (size > kLargest) return ::operator new(size);
  const std::size_t sizeClass = size == 0 ? 0 : (size - 1) / kStep;
  void*& head = spareList(sizeClass);
  if (void* block = head) {
    head = *static_cast<void**>(block);
    return block;
  }
  return ::operator new((sizeClass + 1) * kStep);
}

/// Gives the block back: kept as a spare of its size class (a large one is freed).
inline void release(void* block, std::size_t size) noexcept {
  if (block == nullptr) return;
  if (size > kLargest) {
    ::operator delete(block);
    return;
  }
  void*& head = spareList(size == 0 ? 0 : (size - 1) / kStep);
  *static_cast<void**>(block) = head;
  head = block;
}

/// An allocator over the pool, for std::allocate_shared and containers of single nodes.
template <class T>
struct Allocator {
  static_assert(alignof(T) <= __STDCPP_DEFAULT_NEW_ALIGNMENT__, "over-aligned types need their own allocator");
  using value_type = T;
  Allocator() = default;
  /// The same allocator for another element type.
  template <class U>
  Allocator(const Allocator<U>&) noexcept {}
  /// Room for n elements, recycled when it can be.
  T* allocate(std::size_t n) { return static_cast<T*>(recycled::allocate(n * sizeof(T))); }
  /// Gives the room back for reuse.
  void deallocate(T* p, std::size_t n) noexcept { recycled::release(p, n * sizeof(T)); }
  /// Every such allocator shares the one pool, so any two are equal.
  template <class U>
  bool operator==(const Allocator<U>&) const noexcept {
    return true;
  }
};

/// std::make_shared over the pool: for tasks made and dropped in play.
template <class T, class... Args>
std::shared_ptr<T> makeShared(Args&&... args) {
  return std::allocate_shared<T>(Allocator<T>{}, std::forward<Args>(args)...);
}

}  // namespace engine::recycled
