#pragma once
// Keeps the routines that wait, and the delayed method calls, and resumes them at their points in
// the frame (Engine.h describes the frame). Single-threaded, like the rest of the engine.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/scene/Routine.h"

namespace engine {

class SceneComponent;

class RoutineRunner {
 public:
  /// Starts `routine` on `host`: runs its body now up to its first wait.
  RoutineHandle start(SceneComponent& host, Routine routine);
  /// Ends a routine: it is never resumed again and its frame is freed.
  void stop(const RoutineHandle& handle);

  /// Calls `method` of `host` after `seconds` of game time, then every `repeat` seconds if > 0.
  void invoke(SceneComponent& host, std::string_view method, float seconds, float repeat);
  /// Cancels pending calls of `method` (all methods when empty).
  void cancelInvokes(const SceneComponent& host, std::string_view method);
  bool isInvoking(const SceneComponent& host, std::string_view method) const;

  // Used by the waits.
  void waitFrame(std::shared_ptr<detail::RoutineState> s);
  void waitEndOfFrame(std::shared_ptr<detail::RoutineState> s);
  void waitSeconds(std::shared_ptr<detail::RoutineState> s, float seconds, bool realtime);
  void waitRoutine(std::shared_ptr<detail::RoutineState> s, const std::shared_ptr<detail::RoutineState>& on);

  /// Frame step 6: routines waiting a frame or on seconds, then delayed calls.
  void resumeFrameWaits();
  /// Frame step 9: routines waiting for the end of the frame.
  void resumeEndOfFrame();

  std::size_t waitingCount() const { return frameWaits_.size() + endWaits_.size(); }
  std::size_t invokeCount() const { return invokes_.size(); }

 private:
  enum class Kind : std::uint8_t { Frame, GameSeconds, RealSeconds, EndOfFrame };
  struct Waiting {
    std::shared_ptr<detail::RoutineState> state;
    double deadline;
    std::int64_t sinceFrame;
    Kind kind;
  };
  struct Invocation {
    Ref<SceneComponent> host;
    std::string method;
    double due;
    float repeat;
    std::int64_t sinceFrame;
    bool cancelled;
  };

  void resume(const std::shared_ptr<detail::RoutineState>& s);
  void finish(const std::shared_ptr<detail::RoutineState>& s);
  void forgetFromHost(const std::shared_ptr<detail::RoutineState>& s);

  std::vector<Waiting> frameWaits_;
  std::vector<Waiting> endWaits_;
  std::vector<Invocation> invokes_;
};

}  // namespace engine
