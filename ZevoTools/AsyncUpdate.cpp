/*
 * Unless a zero delay runs its callback at once, a chained delay builds its entry data, starts a
 * routine on the host with one copy and returns the other; both share one queue, so entries the
 * caller adds reach the waiting routine. The delay's type picks the routine, int for frames and
 * float for seconds, and thin forwarders lead to two shared bodies that run an entry, pause and
 * take the next until the queue is empty. Update and DelayNew use no queue.
 */
#include "ZevoTools/AsyncUpdate.h"

namespace ZevoTools {

void AsyncUpdate::Update(engine::SceneComponent& host, float UpdateTime, Callback action, Predicate EndCondition,
                         Callback endAction) {
  host.startRoutine(UpdateCoroutne(UpdateTime, std::move(action), std::move(EndCondition), std::move(endAction)));
}

CoroutineData<int> AsyncUpdate::Delay(engine::SceneComponent& g, int frames, Callback f) {
  // Only exactly 0 takes the shortcut; a negative count goes on to the routine, whose frame loop
  // then makes no pause before the callback.
  if (frames == 0) {
    f();
    return {};
  }
  CoroutineData<int> data(std::move(f), frames);
  g.startRoutine(DelayCoroutine(frames, data));
  return data;
}

engine::RoutineHandle AsyncUpdate::DelayNew(engine::SceneComponent& g, float delay, Callback f) {
  return g.startRoutine(DelayJob(delay, std::move(f)));
}

CoroutineData<float> AsyncUpdate::Delay(engine::SceneComponent& g, float seconds, Callback f) {
  if (seconds == 0.0f) {
    f();
    return {};
  }
  CoroutineData<float> data(std::move(f), seconds);
  g.startRoutine(DelayCoroutine(seconds, data));
  return data;
}

CoroutineData<float> AsyncUpdate::DelayUnscaled(engine::SceneComponent& g, float seconds, Callback f) {
  // There is no shortcut for 0 here, so even then the returned data has a queue that Add can
  // append to.
  CoroutineData<float> data(std::move(f), seconds);
  g.startRoutine(DelayCoroutineUnscaled(seconds, data));
  return data;
}

CoroutineDataWired<int> AsyncUpdate::Delay(engine::SceneComponent& g, int frames, const engine::WiredEvent& f) {
  CoroutineDataWired<int> data(f, frames);
  g.startRoutine(DelayCoroutineWired(frames, data));
  return data;
}

CoroutineDataWired<float> AsyncUpdate::Delay(engine::SceneComponent& g, float seconds, const engine::WiredEvent& f) {
  CoroutineDataWired<float> data(f, seconds);
  g.startRoutine(DelayCoroutineWired(seconds, data));
  return data;
}

CoroutineDataWired<float> AsyncUpdate::DelayUnscaled(engine::SceneComponent& g, float seconds,
                                                     const engine::WiredEvent& f) {
  CoroutineDataWired<float> data(f, seconds);
  g.startRoutine(DelayCoroutineUnscaledWired(seconds, data));
  return data;
}

// --- routine bodies -----------------------------------------------------------------------------

engine::Routine AsyncUpdate::UpdateCoroutne(float UpdateTime, Callback action, Predicate EndCondition,
                                            Callback endAction) {
  const engine::WaitForSecondsRealtime wait{UpdateTime};  // one wait, reused for every pause
  for (;;) {
    action();
    // Tested after the run, so action runs at least once. EndCondition must not be empty, as
    // calling it would throw; endAction is checked first.
    if (EndCondition()) {
      if (endAction) endAction();
      co_return;
    }
    co_await wait;
  }
}

engine::Routine AsyncUpdate::DelayJob(float delay, Callback action) {
  co_await engine::WaitForSecondsRealtime{delay};
  action();
}

template <class Data>
engine::Routine AsyncUpdate::DelayCoroutineFrames(int frames, Data data) {
  for (int n = 0; n < frames; ++n) co_await engine::NextFrame{};
  data.Invoke();
  // Tested after the callback has run, so an entry that the callback itself adds is still picked
  // up.
  if (data.queueEmpty()) {
    data.Dispose();
    co_return;
  }
  // Between entries: as many end-of-frame pauses as the delay of the entry that just ran; an
  // entry behind one with a delay of 0 or less runs in the same step.
  int n = 0;
  // For Delay(host, 2, a).Add(b, 3).Add(c, 1), a runs after 2 frames, b after 2 end-of-frame
  // pauses and c after 3 more; the 1 is never used.
  for (;;) {
    if (n >= data.currentDelay()) {
      data.Dequeue();
      data.Invoke();
      if (data.queueEmpty()) {
        data.Dispose();
        co_return;
      }
      n = 0;
      continue;
    }
    co_await engine::EndOfFrame{};
    ++n;
  }
}

template <class Data>
engine::Routine AsyncUpdate::DelayCoroutineSeconds(float seconds, Data data, bool laterPausesRealtime) {
  co_await engine::WaitForSeconds{seconds};
  data.Invoke();
  while (!data.queueEmpty()) {
    // The pause is the delay of the entry that just ran.
    if (laterPausesRealtime) co_await engine::WaitForSecondsRealtime{data.currentDelay()};
    else co_await engine::WaitForSeconds{data.currentDelay()};
    // Dequeue replaces the current entry, so it must follow the pause, which reads the old entry's
    // delay, and precede Invoke, which runs the new one.
    data.Dequeue();
    data.Invoke();
  }
  data.Dispose();
}

// Not a coroutine itself: it returns the routine made by the shared body, and moves data into it
// because this parameter ends with the call.
engine::Routine AsyncUpdate::DelayCoroutine(int frames, CoroutineData<int> data) {
  return DelayCoroutineFrames(frames, std::move(data));
}
engine::Routine AsyncUpdate::DelayCoroutine(float seconds, CoroutineData<float> data) {
  return DelayCoroutineSeconds(seconds, std::move(data), true);
}
engine::Routine AsyncUpdate::DelayCoroutineUnscaled(float seconds, CoroutineData<float> data) {
  return DelayCoroutineSeconds(seconds, std::move(data), false);
}
engine::Routine AsyncUpdate::DelayCoroutineWired(int frames, CoroutineDataWired<int> data) {
  return DelayCoroutineFrames(frames, std::move(data));
}
engine::Routine AsyncUpdate::DelayCoroutineWired(float seconds, CoroutineDataWired<float> data) {
  return DelayCoroutineSeconds(seconds, std::move(data), true);
}
engine::Routine AsyncUpdate::DelayCoroutineUnscaledWired(float seconds, CoroutineDataWired<float> data) {
  return DelayCoroutineSeconds(seconds, std::move(data), false);
}

}  // namespace ZevoTools
