#pragma once
// Counts heap allocations between two marks, for tests and benchmarks that hold code to "no
// allocation here". Every operator new of the program goes through the count, and with it the
// collision library's (the engine hands its blocks out of a pool that refills through operator
// new).
//
//   allocs::Counting counting;            // starts counting
//   eng.frame();
//   EXPECT_EQ(counting.count(), 0u);
//
// The replacement operators are defined in exactly one source file of each program, the one that
// includes this header after `#define SKYFIST_COUNTING_ALLOCATOR_DEFINE` (engine tests:
// tests/engine/loop/DeterminismTest.cpp; app tests: tests/app/SteadyFrameTest.cpp; bench_app). Set
// SKYFIST_ALLOC_TRACE=1 to print the call stack of every counted allocation (glibc's backtrace) when hunting one down.

#include <cstddef>
#include <cstdint>

namespace allocs {

/// Allocations counted since the program started (only while at least one Counting is alive).
std::uint64_t total();
/// While off, SKYFIST_ALLOC_TRACE prints nothing (for leaving out a run's start); on by default.
void setTraceWanted(bool on);

/// Counts allocations made while it lives.
class Counting {
 public:
  Counting();
  ~Counting();
  Counting(const Counting&) = delete;
  Counting& operator=(const Counting&) = delete;
  /// Allocations since construction or the last restart().
  std::uint64_t count() const;
  void restart();

 private:
  std::uint64_t start_;
};

}  // namespace allocs

#ifdef SKYFIST_COUNTING_ALLOCATOR_DEFINE

#include <execinfo.h>
#include <unistd.h>

#include <atomic>
#include <cstdlib>
#include <new>

namespace allocs {
namespace detail {

std::atomic<std::uint64_t> counted{0};
std::atomic<int> active{0};
std::atomic<bool> tracing{false};
std::atomic<bool> traceWanted{true};
thread_local bool inTrace = false;

inline void note() {
  if (active.load(std::memory_order_relaxed) == 0) return;
  counted.fetch_add(1, std::memory_order_relaxed);
  if (tracing.load(std::memory_order_relaxed) && traceWanted.load(std::memory_order_relaxed) && !inTrace) {
    inTrace = true;
    void* frames[24];
    const int n = ::backtrace(frames, 24);
    static const char line[] = "-- counted allocation:\n";
    (void)!::write(2, line, sizeof line - 1);
    ::backtrace_symbols_fd(frames, n, 2);
    inTrace = false;
  }
}

inline void* allocate(std::size_t size) {
  note();
  if (void* p = std::malloc(size ? size : 1)) return p;
  throw std::bad_alloc();
}

inline void* allocateAligned(std::size_t size, std::size_t align) {
  note();
  const std::size_t rounded = (size + align - 1) / align * align;
  if (void* p = std::aligned_alloc(align, rounded ? rounded : align)) return p;
  throw std::bad_alloc();
}

}  // namespace detail

namespace detail {
void readTraceSetting() {
  static const bool once = [] {
    const char* trace = std::getenv("SKYFIST_ALLOC_TRACE");
    tracing = trace && trace[0] == '1';
    return true;
  }();
  (void)once;
}
}  // namespace detail

void setTraceWanted(bool on) { detail::traceWanted = on; }

std::uint64_t total() { return detail::counted.load(); }

Counting::Counting() {
  detail::readTraceSetting();
  ++detail::active;
  start_ = detail::counted.load();
}
Counting::~Counting() { --detail::active; }
std::uint64_t Counting::count() const { return detail::counted.load() - start_; }
void Counting::restart() { start_ = detail::counted.load(); }

}  // namespace allocs

// The replaceable allocation functions (all others forward to these in the standard library).
void* operator new(std::size_t size) { return allocs::detail::allocate(size); }
void* operator new[](std::size_t size) { return allocs::detail::allocate(size); }
void* operator new(std::size_t size, std::align_val_t a) {
  return allocs::detail::allocateAligned(size, static_cast<std::size_t>(a));
}
void* operator new[](std::size_t size, std::align_val_t a) {
  return allocs::detail::allocateAligned(size, static_cast<std::size_t>(a));
}
void* operator new(std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocs::detail::allocate(size);
  } catch (...) { return nullptr; }
}
void* operator new[](std::size_t size, const std::nothrow_t&) noexcept {
  try {
    return allocs::detail::allocate(size);
  } catch (...) { return nullptr; }
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }
void operator delete(void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t, std::align_val_t) noexcept { std::free(p); }
void operator delete(void* p, const std::nothrow_t&) noexcept { std::free(p); }
void operator delete[](void* p, const std::nothrow_t&) noexcept { std::free(p); }

#endif
