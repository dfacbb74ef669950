#include "engine/loop/RoutineRunner.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/core/Log.h"
#include "engine/loop/Engine.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/SceneComponent.h"

namespace engine {

// Room for a busy moment's waits from the start: a step in play then moves them between kept
// buffers without reaching the heap.
namespace {
constexpr std::size_t kWaitRoom = 64;
}

RoutineRunner::RoutineRunner() {
  frameWaits_.reserve(kWaitRoom);
  endWaits_.reserve(kWaitRoom);
  due_.reserve(kWaitRoom);
}

RoutineRunner::TimedWaits::TimedWaits() {
  sorted_.reserve(kWaitRoom);
  unsorted_.reserve(kWaitRoom);
}
namespace {

TimeState& clocks() { return Engine::current().time(); }

}  // namespace

RoutineHandle RoutineRunner::start(SceneComponent& host, Routine routine) {
  std::shared_ptr<detail::RoutineState> s = routine.release();
  if (!s) return {};
  s->host = Ref<SceneComponent>(host);
  RoutineHandle handle(s);
  // Handles of routines that ended are dropped in bulk, when the list would grow: a host that
  // starts many routines then pays a constant amount per start.
  auto& list = host.routines_;
  if (list.capacity() == 0) list.reserve(8);  // a host's first routine makes room for the usual few
  if (list.size() >= 8 && list.size() == list.capacity())
    list.erase(std::remove_if(list.begin(), list.end(), [](const RoutineHandle& h) { return h.finished(); }),
               list.end());
  list.push_back(handle);
  resume(std::move(s));
  return handle;
}

// Takes its own reference: the frame may drop the last other holder.
void RoutineRunner::resume(StatePtr keep) {
  if (keep->finished || !keep->frame) return;
  keep->running = true;
  keep->frame.resume();
  keep->running = false;
  if (keep->error) {
    std::string what = "unknown error";
    try {
      std::rethrow_exception(keep->error);
    } catch (const std::exception& e) { what = e.what(); } catch (...) {
    }
    keep->error = nullptr;
    log::error("Routine on " + (keep->host ? keep->host->displayName() : std::string("a destroyed component")) +
               " failed: " + what);
    keep->finished = true;
  }
  if (keep->finished || keep->stopRequested) finish(keep);
}

void RoutineRunner::finish(const std::shared_ptr<detail::RoutineState>& s) {
  s->finished = true;
  if (!s->frame) return;  // already finished and freed
  if (s->running) {
    s->stopRequested = true;  // freed when its resume() returns
    return;
  }
  s->destroyFrame();
  forgetFromHost(s);
  // Routines that waited for this one go on now.
  std::vector<std::shared_ptr<detail::RoutineState>> waiting;
  waiting.swap(s->awaiters);
  for (auto& w : waiting) resume(std::move(w));
}

void RoutineRunner::forgetFromHost(const std::shared_ptr<detail::RoutineState>& s) {
  // Only the newest handle is dropped here (the usual case of a short routine); others stay
  // listed as finished until start() sweeps them.
  SceneComponent* host = s->host.tryGet();
  if (!host) return;
  auto& list = host->routines_;
  if (!list.empty() && list.back().state() == s) list.pop_back();
}

void RoutineRunner::stop(const RoutineHandle& handle) {
  if (!handle.valid() || handle.state()->finished) return;
  finish(handle.state());
}

void RoutineRunner::waitFrame(std::shared_ptr<detail::RoutineState> s) {
  frameWaits_.push_back({std::move(s), clocks().frameCount, nextSeq_++});
}

void RoutineRunner::waitEndOfFrame(std::shared_ptr<detail::RoutineState> s) {
  endWaits_.push_back({std::move(s), clocks().frameCount, nextSeq_++});
}

void RoutineRunner::waitSeconds(std::shared_ptr<detail::RoutineState> s, float seconds, bool realtime) {
  const TimeState& t = clocks();
  double deadline = (realtime ? t.unscaledTime : t.time) + seconds;
  // A NaN deadline is never reached; as +inf it is never reached either, and it can be ordered.
  if (std::isnan(deadline)) deadline = std::numeric_limits<double>::infinity();
  (realtime ? realWaits_ : gameWaits_).add(deadline, t.frameCount, nextSeq_++, std::move(s));
}

void RoutineRunner::TimedWaits::add(double deadline, std::int64_t sinceFrame, std::uint64_t seq, StatePtr s) {
  Timed w{deadline, seq, sinceFrame, std::move(s)};
  // Waits of one length begun one after another arrive in order: they just go to the end.
  if (head_ == sorted_.size() || !before(w, sorted_.back())) {
    if (head_ > 0 && sorted_.size() == sorted_.capacity()) dropSpent();
    sorted_.push_back(std::move(w));
  } else {
    unsorted_.push_back(std::move(w));
  }
}

void RoutineRunner::TimedWaits::dropSpent() {
  sorted_.erase(sorted_.begin(), sorted_.begin() + static_cast<std::ptrdiff_t>(head_));
  head_ = 0;
}

void RoutineRunner::TimedWaits::mergeUnsorted() {
  if (unsorted_.empty()) return;
  std::sort(unsorted_.begin(), unsorted_.end(), before);
  dropSpent();
  const auto mid = static_cast<std::ptrdiff_t>(sorted_.size());
  sorted_.insert(sorted_.end(), std::make_move_iterator(unsorted_.begin()), std::make_move_iterator(unsorted_.end()));
  unsorted_.clear();
  std::inplace_merge(sorted_.begin(), sorted_.begin() + mid, sorted_.end(), before);
}

void RoutineRunner::TimedWaits::takeDue(double now, std::int64_t frame, std::vector<Due>& out) {
  mergeUnsorted();
  std::size_t i = head_;
  for (; i < sorted_.size() && sorted_[i].deadline <= now + kDeadlineTolerance; ++i) {
    Timed& w = sorted_[i];
    if (w.sinceFrame < frame) out.push_back({w.seq, std::move(w.state)});
    else held_.push_back(std::move(w));
  }
  // Waits begun in this frame go back in front of the rest, in order: nothing else is due
  // before them.
  head_ = i - held_.size();
  for (std::size_t k = 0; k < held_.size(); ++k) sorted_[head_ + k] = std::move(held_[k]);
  held_.clear();
  if (head_ == sorted_.size()) {
    sorted_.clear();
    head_ = 0;
  }
}

void RoutineRunner::waitRoutine(std::shared_ptr<detail::RoutineState> s,
                                const std::shared_ptr<detail::RoutineState>& on) {
  if (!on || on->finished) {
    // Already over: go on at the next frame rather than re-entering the body from inside itself.
    waitFrame(std::move(s));
    return;
  }
  on->awaiters.push_back(std::move(s));
}

void RoutineRunner::resumeFrameWaits() {
  const TimeState& t = clocks();
  const std::int64_t frame = t.frameCount;
  // The due routines are gathered first and then resumed in the order their waits began. A wait
  // begun while they run is due on a later frame: its frame is this one.
  std::vector<Due> due;
  due.swap(due_);
  if (!frameWaits_.empty()) {
    bool taken = false;
    for (Waiting& w : frameWaits_) {
      if (w.sinceFrame < frame) {
        due.push_back({w.seq, std::move(w.state)});
        taken = true;
      }
    }
    if (taken)
      frameWaits_.erase(
          std::remove_if(frameWaits_.begin(), frameWaits_.end(), [](const Waiting& w) { return !w.state; }),
          frameWaits_.end());
  }
  gameWaits_.takeDue(t.time, frame, due);
  realWaits_.takeDue(t.unscaledTime, frame, due);
  const auto bySeq = [](const Due& a, const Due& b) { return a.seq < b.seq; };
  if (!std::is_sorted(due.begin(), due.end(), bySeq)) std::sort(due.begin(), due.end(), bySeq);
  for (Due& d : due) {
    StatePtr s = std::move(d.state);
    if (!s->finished) resume(std::move(s));  // a routine stopped while waiting is simply dropped
  }
  due.clear();
  due_.swap(due);

  // Delayed method calls.
  const std::size_t m = invokes_.size();
  bool anyDone = false;
  for (std::size_t i = 0; i < m; ++i) {
    if (invokes_[i].cancelled) continue;
    if (!(invokes_[i].sinceFrame < frame && t.time + kDeadlineTolerance >= invokes_[i].due)) continue;
    SceneComponent* host = invokes_[i].host.tryGet();
    std::string method = invokes_[i].method;
    if (invokes_[i].repeat > 0) {
      invokes_[i].due += invokes_[i].repeat;
    } else {
      invokes_[i].cancelled = true;
      anyDone = true;
    }
    if (!host) {
      invokes_[i].cancelled = true;
      anyDone = true;
      continue;
    }
    // A delayed call also runs on a disabled component; only a destroyed host cancels it.
    const TypeInfo* type = TypeRegistry::of(*host);
    const MethodInfo* mi = type ? type->findMethod(method) : nullptr;
    if (!mi) {
      log::error("Trying to invoke method " + std::string(host->typeName()) + "." + method + " which does not exist.");
      continue;
    }
    try {
      mi->call(type->fromComponent(host));
    } catch (const std::exception& e) {
      log::error("Delayed call " + std::string(host->typeName()) + "." + method + " failed: " + e.what());
    }
  }
  if (anyDone) {
    invokes_.erase(std::remove_if(invokes_.begin(), invokes_.end(), [](const Invocation& v) { return v.cancelled; }),
                   invokes_.end());
  }
}

void RoutineRunner::resumeEndOfFrame() {
  const std::size_t n = endWaits_.size();
  std::size_t resumed = 0;
  for (std::size_t i = 0; i < n; ++i) {
    Waiting& w = endWaits_[i];
    if (!w.state) continue;
    // Waits begun in this step (by routines resumed here) lie past `n`: they belong to the next frame.
    StatePtr s = std::move(w.state);  // `w` may move: the list grows
    ++resumed;
    if (!s->finished) resume(std::move(s));
  }
  if (resumed) {
    endWaits_.erase(std::remove_if(endWaits_.begin(), endWaits_.end(), [](const Waiting& w) { return !w.state; }),
                    endWaits_.end());
  }
}

void RoutineRunner::invoke(SceneComponent& host, std::string_view method, float seconds, float repeat) {
  const TimeState& t = clocks();
  invokes_.push_back({Ref<SceneComponent>(host), std::string(method), t.time + (seconds > 0 ? seconds : 0), repeat,
                      t.frameCount, false});
}

void RoutineRunner::cancelInvokes(const SceneComponent& host, std::string_view method) {
  for (auto& v : invokes_)
    if (v.host.tryGet() == &host && (method.empty() || v.method == method)) v.cancelled = true;
}

bool RoutineRunner::isInvoking(const SceneComponent& host, std::string_view method) const {
  for (const auto& v : invokes_)
    if (!v.cancelled && v.host.tryGet() == &host && (method.empty() || v.method == method)) return true;
  return false;
}

}  // namespace engine
