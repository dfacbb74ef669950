// The collision library's memory: its small blocks (tree nodes of the broadphase above all, made
// and freed whenever a body moves between the broadphase's moving and resting trees) come from
// a pool of ours, so that a steady frame reaches the heap for none of them. Larger blocks (its
// growing arrays, which settle after the first frames) go to the heap as before.

#include <algorithm>
#include <cstdint>
#include <mutex>
#include <new>
#include <vector>

#include "engine/physics/PhysicsWorldImpl.h"

namespace engine::physics_detail {
namespace {

// Big enough for a tree node with the library's alignment header; smaller blocks share the size.
constexpr std::size_t kBlockSize = 128;
// Blocks are carved from slabs aligned to their size, so a block's slab is its address rounded
// down: one look-up tells a pooled block from a heap block.
constexpr std::size_t kSlabSize = 64 * 1024;

struct BlockPool {
  std::mutex lock;  // the library runs on one thread, but two engines may run on two
  void* freeList = nullptr;
  std::vector<std::uintptr_t> slabs;  // sorted slab addresses

  bool owns(const void* p) const {
    const auto slab = reinterpret_cast<std::uintptr_t>(p) & ~(std::uintptr_t{kSlabSize} - 1);
    return std::binary_search(slabs.begin(), slabs.end(), slab);
  }
  void refill() {
    char* slab = static_cast<char*>(::operator new (kSlabSize, std::align_val_t{kSlabSize}));
    const auto at = reinterpret_cast<std::uintptr_t>(slab);
    slabs.insert(std::upper_bound(slabs.begin(), slabs.end(), at), at);
    for (std::size_t off = kSlabSize; off >= kBlockSize; off -= kBlockSize) {
      void* block = slab + off - kBlockSize;
      *static_cast<void**>(block) = freeList;
      freeList = block;
    }
  }
};

// Never destroyed: the library may free blocks while the program's statics go.
BlockPool& pool() {
  static BlockPool* p = new BlockPool();
  return *p;
}

void* allocate(std::size_t size) {
  if (size > kBlockSize) return ::operator new(size);
  BlockPool& p = pool();
  std::lock_guard<std::mutex> hold(p.lock);
  if (!p.freeList) p.refill();
  void* block = p.freeList;
  p.freeList = *static_cast<void**>(block);
  return block;
}

void release(void* block) {
  if (!block) return;
  BlockPool& p = pool();
  {
    std::lock_guard<std::mutex> hold(p.lock);
    if (p.owns(block)) {
      *static_cast<void**>(block) = p.freeList;
      p.freeList = block;
      return;
    }
  }
  ::operator delete(block);
}

// Installed while the program's statics are made, before anything can ask the library for
// memory: every block it frees later is then one of ours.
[[maybe_unused]] const bool installedAtStart = (useBlockPoolForBullet(), true);

}  // namespace

void useBlockPoolForBullet() {
  static const bool once = (btAlignedAllocSetCustom(allocate, release), true);
  (void)once;
}

}  // namespace engine::physics_detail
