#pragma once
// Resumable routines on C++20 coroutines.
//
//   Routine blink(Light& l) {
//     WaitForSeconds half{0.5f};          // a wait object may be awaited again and again
//     for (;;) { l.toggle(); co_await half; }
//   }
//   component.startRoutine(blink(light));  // runs at once up to the first wait
//
// Waits (see Engine.h for where in the frame each resumes):
//   co_await NextFrame{};                  one frame: the routine step of the next frame
//   co_await EndOfFrame{};                 the end of the current frame (after drawing)
//   co_await WaitForSeconds{s};            game time (scaled) has advanced by s, at least a frame
//   co_await WaitForSecondsRealtime{s};    real time (unscaled) has advanced by s, at least a frame
//   co_await handle;                       another routine has finished
//
// A routine belongs to its host component and dies with it: the coroutine frame is destroyed
// (never resumed again), also when the host is destroyed from inside the routine itself.

#include <exception>
#include <memory>
#include <vector>

#include "engine/core/Coroutine.h"
#include "engine/core/Object.h"
#include "engine/core/Recycled.h"

namespace engine {

class SceneComponent;
class RoutineRunner;

namespace detail {

/// Shared state of one routine: the coroutine frame, its host and where it waits.
struct RoutineState {
  CoroutineHandle<> frame;
  Ref<SceneComponent> host;
  bool running = false;   // inside resume()
  bool finished = false;  // ran to its end or was stopped
  bool stopRequested = false;
  std::exception_ptr error;
  std::vector<std::shared_ptr<RoutineState>> awaiters;  // routines waiting for this one to end

  RoutineState() = default;
  RoutineState(const RoutineState&) = delete;
  ~RoutineState();
  void destroyFrame();
};

}  // namespace detail

/// The handle of a started routine: lets the owner test, await or stop it.
class RoutineHandle {
 public:
  RoutineHandle() = default;
  /// A handle of a started routine.
  explicit RoutineHandle(std::shared_ptr<detail::RoutineState> s) : state_(std::move(s)) {}
  /// Whether it refers to a routine.
  bool valid() const { return state_ != nullptr; }
  bool finished() const { return !state_ || state_->finished; }  ///< ended, stopped or never ran
  /// Whether both handles refer to the same routine (or both to none).
  bool operator==(const RoutineHandle& o) const { return state_ == o.state_; }
  /// The routine's state (the runner's business).
  const std::shared_ptr<detail::RoutineState>& state() const { return state_; }

  // Awaiting a handle waits until that routine has finished.
  /// Goes on at once when the routine has already finished.
  bool await_ready() const noexcept { return finished(); }
  /// Waits for the routine to end (a routine already over resumes at the next frame).
  void await_suspend(CoroutineHandle<> self);
  /// Nothing to hand back.
  void await_resume() const noexcept {}

 private:
  std::shared_ptr<detail::RoutineState> state_;
};

/// The return type of routine bodies. Created suspended; startRoutine runs it.
class Routine {
 public:
  struct promise_type {
    std::shared_ptr<detail::RoutineState> state = std::allocate_shared<detail::RoutineState>(
        recycled::Allocator<detail::RoutineState>());

    // Routines start and end all through play: their frames come from the recycled blocks.
    /// Takes the frame from the recycled blocks.
    static void* operator new(std::size_t size) { return recycled::allocate(size); }
    /// Gives the frame back to the recycled blocks.
    static void operator delete(void* frame, std::size_t size) noexcept { recycled::release(frame, size); }

    /// The Routine of this body, holding its state.
    Routine get_return_object() {
      state->frame = CoroutineHandle<promise_type>::from_promise(*this);
      return Routine(state);
    }
    /// Bodies start suspended; startRoutine runs them.
    SuspendAlways initial_suspend() noexcept { return {}; }
    struct FinalAwaiter {
      /// Never ready: the body always suspends at its end.
      bool await_ready() noexcept { return false; }
      /// Marks the routine finished; the runner frees the frame once resume() returns.
      void await_suspend(CoroutineHandle<promise_type> h) noexcept;
      /// Never resumed.
      void await_resume() noexcept {}
    };
    /// Suspends at the end so the frame outlives the body's last step.
    FinalAwaiter final_suspend() noexcept { return {}; }
    /// Nothing to return.
    void return_void() {}
    /// Keeps the body's exception for the runner to report.
    void unhandled_exception() { state->error = std::current_exception(); }
  };

  Routine() = default;
  Routine(Routine&&) noexcept = default;
  /// Frees the frame of a routine held and never started, then takes the other's over.
  Routine& operator=(Routine&& other) noexcept;
  Routine(const Routine&) = delete;
  /// Frees the frame of a routine that was never started.
  ~Routine();
  /// Whether it refers to a routine.
  bool valid() const { return state_ != nullptr; }
  /// Hands the routine over to whoever starts it.
  std::shared_ptr<detail::RoutineState> release() { return std::move(state_); }

 private:
  explicit Routine(std::shared_ptr<detail::RoutineState> s) : state_(std::move(s)) {}
  std::shared_ptr<detail::RoutineState> state_;  // owns the frame until started
};

/// Wait one frame.
struct NextFrame {
  /// Never ready: the routine always waits here.
  bool await_ready() const noexcept { return false; }
  /// Hands the waiting routine to the engine until the wait is over.
  void await_suspend(CoroutineHandle<> h) const;
  /// Nothing to hand back.
  void await_resume() const noexcept {}
};

/// Wait until the end of the current frame.
struct EndOfFrame {
  /// Never ready: the routine always waits here.
  bool await_ready() const noexcept { return false; }
  /// Hands the waiting routine to the engine until the wait is over.
  void await_suspend(CoroutineHandle<> h) const;
  /// Nothing to hand back.
  void await_resume() const noexcept {}
};

/// Wait a number of seconds of game time. Reusable: each await waits the full length.
struct WaitForSeconds {
  float seconds = 0;
  /// Never ready: the routine always waits here.
  bool await_ready() const noexcept { return false; }
  /// Hands the waiting routine to the engine until the wait is over.
  void await_suspend(CoroutineHandle<> h) const;
  /// Nothing to hand back.
  void await_resume() const noexcept {}
};

/// Wait a number of seconds of real (unscaled) time. Reusable.
struct WaitForSecondsRealtime {
  float seconds = 0;
  /// Never ready: the routine always waits here.
  bool await_ready() const noexcept { return false; }
  /// Hands the waiting routine to the engine until the wait is over.
  void await_suspend(CoroutineHandle<> h) const;
  /// Nothing to hand back.
  void await_resume() const noexcept {}
};

}  // namespace engine
