#pragma once
// Delays and a repeating call that run on the engine's routines instead of the tick scheduler.
//
//   AsyncUpdate::Delay(host, 1.0f, a).Add(b, 2.0f).Add(c, 3.0f);  // a at 1 s, b 1 s later, c 2 s after b
//   AsyncUpdate::DelayNew(host, 0.58f, [&] { hand.idle(); });     // once, after 0.58 s of real time
//   AsyncUpdate::Update(host, 0.1f, step, done);                   // step every 0.1 s until done()
//
// In a chain, each entry after the first waits the delay of the entry before it; the last
// entry's delay is never waited. The routines run on `host` and die with it.
//
// Pauses:                     first          between entries
//   Delay (frames)            one frame × n  end of frame × (delay of the entry that ran)
//   Delay (seconds)           game time      real time
//   DelayUnscaled             game time      game time

#include "ZevoTools/Callables.h"
#include "ZevoTools/CoroutineData.h"
#include "engine/loop/Routine.h"
#include "engine/scene/SceneComponent.h"
#include "engine/scene/WiredEvent.h"

namespace ZevoTools {

class AsyncUpdate {
 public:
  AsyncUpdate() = delete;

  /// Runs `action` now and then every `UpdateTime` s of real time until `EndCondition` is true
  /// after a run; then runs `endAction` (may be empty).
  static void Update(engine::SceneComponent& host, float UpdateTime, Callback action, Predicate EndCondition,
                     Callback endAction = {});
  /// Runs `f` after `frames` frames; with 0 frames runs it now and returns the default data.
  static CoroutineData<int> Delay(engine::SceneComponent& g, int frames, Callback f);
  /// Runs `f` once after `delay` s of real time; returns the engine's handle of the routine.
  static engine::RoutineHandle DelayNew(engine::SceneComponent& g, float delay, Callback f);
  /// Runs `f` after `seconds` s of game time; with exactly 0 runs it now and returns the default data.
  static CoroutineData<float> Delay(engine::SceneComponent& g, float seconds, Callback f);
  /// Runs `f` after `seconds` s of game time, always through the routine (also for 0).
  static CoroutineData<float> DelayUnscaled(engine::SceneComponent& g, float seconds, Callback f);
  /// Invokes `f` after `frames` frames (always through the routine).
  static CoroutineDataWired<int> Delay(engine::SceneComponent& g, int frames, const engine::WiredEvent& f);
  /// Invokes `f` after `seconds` s of game time (always through the routine).
  static CoroutineDataWired<float> Delay(engine::SceneComponent& g, float seconds, const engine::WiredEvent& f);
  /// Invokes `f` after `seconds` s of game time; later entries also wait game time.
  static CoroutineDataWired<float> DelayUnscaled(engine::SceneComponent& g, float seconds, const engine::WiredEvent& f);

 private:
  static engine::Routine UpdateCoroutne(float UpdateTime, Callback action, Predicate EndCondition, Callback endAction);
  static engine::Routine DelayJob(float delay, Callback action);
  template <class Data>
  static engine::Routine DelayCoroutineFrames(int frames, Data data);
  template <class Data>
  static engine::Routine DelayCoroutineSeconds(float seconds, Data data, bool laterPausesRealtime);

  static engine::Routine DelayCoroutine(int frames, CoroutineData<int> data);
  static engine::Routine DelayCoroutine(float seconds, CoroutineData<float> data);
  static engine::Routine DelayCoroutineUnscaled(float seconds, CoroutineData<float> data);
  static engine::Routine DelayCoroutineWired(int frames, CoroutineDataWired<int> data);
  static engine::Routine DelayCoroutineWired(float seconds, CoroutineDataWired<float> data);
  static engine::Routine DelayCoroutineUnscaledWired(float seconds, CoroutineDataWired<float> data);
};

}  // namespace ZevoTools
