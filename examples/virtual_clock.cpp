// Time on the virtual clock: a routine that waits, a chain of delayed calls and a repeating
// timer, all on one headless engine whose frames last exactly 1/60 s.
//
// A routine is a C++20 coroutine started on a component (its host): it runs at once up to its
// first co_await and dies with its host. Delays are routines made for you; a timer is a task of
// the toolkit's scheduler. Everything here reads game time, so the printed times are the same on every run.

#include <cstdio>

#include "ZevoTools/AsyncUpdate.h"
#include "ZevoTools/Timer.h"
#include "engine/loop/Engine.h"

using namespace engine;
using namespace ZevoTools;

static void say(const char* what) {
  std::printf("frame %3lld  t=%.3f s  %s\n", (long long)Time::frameCount(), Time::time(), what);
}

// A lamp that blinks three times from a routine, then stops.
struct Lamp : SceneComponent {
  void start() override {
    say("lamp starts its routine");
    startRoutine(blink());
  }
  Routine blink() {
    const WaitForSeconds half{0.5f};  // a wait object can be awaited again and again
    for (int i = 1; i <= 3; ++i) {
      co_await half;
      say(i % 2 ? "lamp on" : "lamp off");
    }
    co_await NextFrame{};
    say("lamp routine ends one frame later");
  }
};

int main() {
  Engine eng;  // headless: the virtual clock
  Lamp& lamp = eng.activeScene().createNode("Lamp").addComponent<Lamp>();

  // Delays run on a host component too. In a chain each later entry waits the delay of the entry
  // before it: a after 0.25 s, b 0.25 s after a, c 0.5 s after b (the last delay is never waited).
  AsyncUpdate::Delay(lamp, 0.25f, [] { say("delay a"); })
      .Add([] { say("delay b"); }, 0.5f)
      .Add([] { say("delay c"); }, 0.0f);

  // A timer counts down by frame time and calls back; this one starts again each time (OtoReset).
  int rings = 0;
  auto timer = Timer::Create(
      0.6f,
      [&] {
        ++rings;
        say("timer rings");
      },
      0, /*OtoReset*/ true);

  while (Time::time() < 2.0f) eng.frame();
  timer->Dispose();  // leaves the scheduler
  std::printf("after %.1f s of game time the timer rang %d times\n", Time::time(), rings);
  return rings == 3 ? 0 : 1;
}
