#pragma once
// Callables with identity, shared by the whole toolkit.
//
//   Callback   a callable with no arguments and no result
//   Predicate  a callable with no arguments that returns a bool
//   Action<T>  a callable taking a T
//
// Identity: every callable made from a function object gets a serial of its own; copies keep
// it. So a copy compares equal to its original and two callables made separately never do, even
// from the same lambda. Tasks found again by value (WaitUntilTask, queued delays) rely on that.
//
// Storage: a function object that is small (16 bytes), trivially copyable and callable as const
// (a lambda capturing pointers, references or numbers, without `mutable`) lives inside the
// Callable: making or copying one allocates nothing, and a call is one indirect jump, like
// std::function. Any other function object lives in one shared heap block, so copies share its
// state (a mutable lambda's counter, say) as they share its identity.
//
// An empty Callable is falsy, and calling it throws engine::NullReferenceError, as touching an
// unassigned reference does.

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <cstring>
#include <functional>
#include <new>
#include <type_traits>
#include <utility>

#include "engine/core/Object.h"
#include "engine/core/Recycled.h"

namespace ZevoTools {

namespace detail {
/// The next callable serial (never 0); serials are even, the low bit marks heap storage.
inline std::uint64_t nextCallableSerial() {
  static std::atomic<std::uint64_t> counter{0};
  return (counter.fetch_add(1, std::memory_order_relaxed) + 1) << 1;
}
}  // namespace detail

template <class Signature>
class Callable;

template <class R, class... Args>
class Callable<R(Args...)> {
  struct Storage {
    alignas(void*) unsigned char bytes[16];
  };
  using Invoke = R (*)(const Storage&, Args&&...);

  template <class F>
  static constexpr bool kInline =
      sizeof(F) <= sizeof(Storage) && alignof(F) <= alignof(void*) &&
      std::is_trivially_copyable_v<F>&& std::is_trivially_destructible_v<F>&& std::is_invocable_r_v<R, const F&, Args...>;

 public:
  /// The empty callable.
  Callable() noexcept = default;
  /// The empty callable, spelled as null.
  Callable(std::nullptr_t) noexcept {}

  /// Wraps any object callable as R(Args...). A null function pointer or an empty std::function
  /// gives the empty callable.
  template <class F, class D = std::decay_t<F>,
            class = std::enable_if_t<!std::is_same_v<D, Callable> && std::is_invocable_r_v<R, D&, Args...>>>
  Callable(F&& f) {
    if constexpr (std::is_pointer_v<D> || std::is_member_pointer_v<D> || IsStdFunction<D>::value) {
      if (!f) return;
    }
    if constexpr (kInline<D>) {
      ::new (static_cast<void*>(storage_.bytes)) D(std::forward<F>(f));
      invoke_ = &invokeInline<D>;
      tag_ = detail::nextCallableSerial();
    } else {
      Block* block = new HeapBlock<D>(std::forward<F>(f));
      std::memcpy(storage_.bytes, &block, sizeof block);
      invoke_ = &invokeHeap<D>;
      tag_ = detail::nextCallableSerial() | 1u;
    }
  }

  /// A copy: the same callable, equal to the original.
  Callable(const Callable& other) noexcept : invoke_(other.invoke_), storage_(other.storage_), tag_(other.tag_) {
    if (onHeap()) block()->refs.fetch_add(1, std::memory_order_relaxed);
  }
  /// Takes the callable over; the source is left empty.
  Callable(Callable&& other) noexcept : invoke_(other.invoke_), storage_(other.storage_), tag_(other.tag_) {
    other.invoke_ = nullptr;
    other.tag_ = 0;
  }
  Callable& operator=(const Callable& other) noexcept {
    Callable copy(other);
    swap(copy);
    return *this;
  }
  Callable& operator=(Callable&& other) noexcept {
    Callable moved(std::move(other));
    swap(moved);
    return *this;
  }
  /// Lets go of the callable (its shared block goes with the last copy).
  ~Callable() {
    if (onHeap() && block()->refs.fetch_sub(1, std::memory_order_acq_rel) == 1) block()->destroy(block());
  }

  /// Calls the callable; throws engine::NullReferenceError when empty.
  R operator()(Args... args) const {
    if (invoke_ == nullptr) [[unlikely]]
      engine::detail::throwNull();
    return invoke_(storage_, std::forward<Args>(args)...);
  }

  /// True when a callable is held.
  explicit operator bool() const noexcept { return invoke_ != nullptr; }

  /// Identity: copies of one callable are equal, separately made callables differ.
  friend bool operator==(const Callable& a, const Callable& b) noexcept { return a.tag_ == b.tag_; }
  /// True when empty.
  friend bool operator==(const Callable& a, std::nullptr_t) noexcept { return a.invoke_ == nullptr; }

  /// A value equal for equal callables (0 when empty), for hashing.
  std::uint64_t identity() const noexcept { return tag_; }

  /// Exchanges two callables, identities included.
  void swap(Callable& other) noexcept {
    std::swap(invoke_, other.invoke_);
    std::swap(tag_, other.tag_);
    std::swap(storage_, other.storage_);
  }

 private:
  template <class T>
  struct IsStdFunction : std::false_type {};
  template <class S>
  struct IsStdFunction<std::function<S>> : std::true_type {};

  struct Block {
    std::atomic<std::uint32_t> refs{1};
    void (*destroy)(Block*);
  };
  template <class F>
  struct HeapBlock final : Block {
    template <class G>
    explicit HeapBlock(G&& g) : fn(std::forward<G>(g)) {
      this->destroy = [](Block* b) { delete static_cast<HeapBlock*>(b); };
    }
    F fn;  // shared by every copy, so a mutable function object keeps one state

    // Tasks made and dropped in play (a score label's flight) reuse the blocks of earlier ones.
    static void* operator new(std::size_t size) { return engine::recycled::allocate(size); }
    static void operator delete(void* p, std::size_t size) noexcept { engine::recycled::release(p, size); }
  };

  template <class F>
  static R invokeInline(const Storage& s, Args&&... args) {
    return std::invoke(*std::launder(reinterpret_cast<const F*>(s.bytes)), std::forward<Args>(args)...);
  }
  template <class F>
  static R invokeHeap(const Storage& s, Args&&... args) {
    Block* b;
    std::memcpy(&b, s.bytes, sizeof b);
    return std::invoke(static_cast<HeapBlock<F>*>(b)->fn, std::forward<Args>(args)...);
  }

  bool onHeap() const noexcept { return (tag_ & 1u) != 0; }
  Block* block() const noexcept {
    Block* b;
    std::memcpy(&b, storage_.bytes, sizeof b);
    return b;
  }

  // The call reads invoke_ and storage_ only; they come first so that a task holding two
  // callables behind its vtable pointer reads a single cache line per tick.
  Invoke invoke_ = nullptr;
  Storage storage_{};
  std::uint64_t tag_ = 0;  // serial << 1 | on-heap; 0 when empty
};

/// A callable with no arguments and no result.
using Callback = Callable<void()>;
/// A callable with no arguments that returns a bool.
using Predicate = Callable<bool()>;
/// A callable that takes a T.
template <class T>
using Action = Callable<void(T)>;

}  // namespace ZevoTools

template <class Signature>
struct std::hash<ZevoTools::Callable<Signature>> {
  /// The callable's identity as a hash.
  std::size_t operator()(const ZevoTools::Callable<Signature>& c) const noexcept {
    return std::hash<std::uint64_t>()(c.identity());
  }
};
