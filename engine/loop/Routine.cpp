#include "engine/loop/Routine.h"

#include "engine/loop/Engine.h"
#include "engine/loop/RoutineRunner.h"

namespace engine {
namespace detail {

RoutineState::~RoutineState() = default;

void RoutineState::destroyFrame() {
  if (!frame) return;
  CoroutineHandle<> f = frame;
  frame = nullptr;
  f.destroy();  // the caller holds a reference to this state, so it survives the promise's drop
}

}  // namespace detail

namespace {

std::shared_ptr<detail::RoutineState> stateOf(CoroutineHandle<> h) {
  return CoroutineHandle<Routine::promise_type>::from_address(h.address()).promise().state;
}

RoutineRunner& runner() { return Engine::current().routines(); }

}  // namespace

void Routine::promise_type::FinalAwaiter::await_suspend(CoroutineHandle<promise_type> h) noexcept {
  // The runner sees `finished` once resume() returns and frees the frame there.
  h.promise().state->finished = true;
}

Routine::~Routine() {
  if (state_) {
    auto keep = state_;  // never started: free the frame (its promise holds the state)
    keep->destroyFrame();
  }
}

Routine& Routine::operator=(Routine&& other) noexcept {
  if (this != &other) {
    if (state_) {
      auto keep = state_;
      keep->destroyFrame();
    }
    state_ = std::move(other.state_);
  }
  return *this;
}

void RoutineHandle::await_suspend(CoroutineHandle<> self) { runner().waitRoutine(stateOf(self), state_); }
void NextFrame::await_suspend(CoroutineHandle<> h) const { runner().waitFrame(stateOf(h)); }
void EndOfFrame::await_suspend(CoroutineHandle<> h) const { runner().waitEndOfFrame(stateOf(h)); }
void WaitForSeconds::await_suspend(CoroutineHandle<> h) const { runner().waitSeconds(stateOf(h), seconds, false); }
void WaitForSecondsRealtime::await_suspend(CoroutineHandle<> h) const {
  runner().waitSeconds(stateOf(h), seconds, true);
}

}  // namespace engine
