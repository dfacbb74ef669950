#pragma once
// Keeps the routines that wait, and the delayed method calls, and resumes them at their points in
// the frame (Engine.h describes the frame). Single-threaded, like the rest of the engine.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/loop/Routine.h"

namespace engine {

class SceneComponent;

class RoutineRunner {
 public:
  /// Room for the usual waits from the start, so that waiting allocates nothing.
  RoutineRunner();
  /// Starts `routine` on `host`: runs its body now up to its first wait.
  RoutineHandle start(SceneComponent& host, Routine routine);
  /// Ends a routine: it is never resumed again and its frame is freed.
  void stop(const RoutineHandle& handle);

  /// Calls `method` of `host` after `seconds` of game time, then every `repeat` seconds if > 0.
  void invoke(SceneComponent& host, std::string_view method, float seconds, float repeat);
  /// Cancels pending calls of `method` (all methods when empty).
  void cancelInvokes(const SceneComponent& host, std::string_view method);
  /// Whether a call of `method` on `host` is pending.
  bool isInvoking(const SceneComponent& host, std::string_view method) const;

  // Used by the waits.
  /// Resumes the routine at the next frame.
  void waitFrame(std::shared_ptr<detail::RoutineState> s);
  /// Resumes the routine at the end of this frame.
  void waitEndOfFrame(std::shared_ptr<detail::RoutineState> s);
  /// Resumes the routine after `seconds` of game time (or of real time when `realtime`).
  void waitSeconds(std::shared_ptr<detail::RoutineState> s, float seconds, bool realtime);
  /// Resumes `s` when `on` ends (at the next frame when it already has).
  void waitRoutine(std::shared_ptr<detail::RoutineState> s, const std::shared_ptr<detail::RoutineState>& on);

  /// Frame step 6: routines waiting a frame or on seconds, then delayed calls.
  void resumeFrameWaits();
  /// Frame step 9: routines waiting for the end of the frame.
  void resumeEndOfFrame();

  /// Routines waiting on anything.
  std::size_t waitingCount() const {
    return frameWaits_.size() + endWaits_.size() + gameWaits_.size() + realWaits_.size();
  }
  /// Delayed method calls pending.
  std::size_t invokeCount() const { return invokes_.size(); }

  /// Routines waiting, by what they wait for (tools show the running game with it).
  struct WaitCounts {
    std::size_t frame = 0, endOfFrame = 0, gameSeconds = 0, realSeconds = 0;
  };
  /// Routines waiting, by kind of wait.
  WaitCounts waitCounts() const { return {frameWaits_.size(), endWaits_.size(), gameWaits_.size(), realWaits_.size()}; }
  /// Visits each pending delayed call: visit(host or null, method, due game time, repeat rate).
  template <class F>
  void forEachInvoke(F&& visit) const {
    for (const Invocation& i : invokes_)
      if (!i.cancelled) visit(i.host.tryGet(), i.method, i.due, i.repeat);
  }

 private:
  using StatePtr = std::shared_ptr<detail::RoutineState>;
  struct Waiting {
    StatePtr state;
    std::int64_t sinceFrame;
    std::uint64_t seq;  // begin order, shared by every kind of frame-step wait
  };
  /// A routine due in this step; the step resumes them by `seq`.
  struct Due {
    std::uint64_t seq;
    StatePtr state;
  };
  /// The waits on one clock, ordered by (deadline, begin order) so that a step touches only the
  /// due ones instead of every pending wait.
  class TimedWaits {
   public:
    TimedWaits();
    void add(double deadline, std::int64_t sinceFrame, std::uint64_t seq, StatePtr s);
    /// Moves the waits whose deadline `now` has reached and that began before `frame` to `out`.
    /// Waits begun in `frame` stay, whatever their deadline.
    void takeDue(double now, std::int64_t frame, std::vector<Due>& out);
    std::size_t size() const { return sorted_.size() - head_ + unsorted_.size(); }

   private:
    struct Timed {
      double deadline;
      std::uint64_t seq;
      std::int64_t sinceFrame;
      StatePtr state;
    };
    static bool before(const Timed& a, const Timed& b) {
      return a.deadline < b.deadline || (a.deadline == b.deadline && a.seq < b.seq);
    }
    void mergeUnsorted();

    void dropSpent();

    // Ordered from head_ on; the entries before head_ are spent. They are dropped when the list
    // empties or when it would grow, so a step never moves the waits that stay.
    std::vector<Timed> sorted_;
    std::size_t head_ = 0;
    std::vector<Timed> unsorted_;  // came out of order; merged in at the next step
    std::vector<Timed> held_;      // spare buffer for the waits begun in the frame of the step
  };
  struct Invocation {
    Ref<SceneComponent> host;
    std::string method;
    double due;
    float repeat;
    std::int64_t sinceFrame;
    bool cancelled;
  };

  void resume(StatePtr s);
  void finish(const StatePtr& s);
  void forgetFromHost(const StatePtr& s);

  std::vector<Waiting> frameWaits_;  // waiting one frame, in begin order
  TimedWaits gameWaits_;
  TimedWaits realWaits_;
  std::vector<Waiting> endWaits_;
  std::vector<Due> due_;  // the spare buffer of a step, kept for its capacity
  std::uint64_t nextSeq_ = 0;
  std::vector<Invocation> invokes_;
};

}  // namespace engine
