// Timers with named options: a call after a time, a call every so often for a count, and timers
// cancelled by their owner. Each interval is kept exactly on the engine's clock.

#include <cstdio>

#include "ZevoTools/Tween/Tween.h"
#include "engine/core/Object.h"
#include "engine/loop/Engine.h"
#include "engine/scene/SceneNode.h"

using namespace engine;
using namespace ZevoTools::Tween;

static void say(const char* what) {
  std::printf("t=%.3f s (real %.3f s)  %s\n", Time::time(), Time::unscaledTime(), what);
}

int main() {
  Engine eng;
  SceneNode& spawner = eng.activeScene().createNode("Spawner");

  Timers::after(1.5f, [] { say("after 1.5 s"); });
  int blinks = 0;
  Timers::every(0.25f,
                [&] {
                  ++blinks;
                  say("blink");
                },
                {.count = 4});
  // Owned by the spawner: destroying it cancels the timer.
  Timers::every(0.4f, [] { say("spawn"); }, {.owner = &spawner});
  // On real time: the engine's time scale does not slow it down.
  Timers::after(1.0f, [] { say("1 s of real time"); }, {.unscaled = true});

  while (Time::frameCount() < 60) eng.frame();
  Objects::destroy(spawner);  // at the end of the next frame
  Time::setTimeScale(0.5f);   // game time runs at half speed from here
  while (Time::frameCount() < 150) eng.frame();
  std::printf("blinked %d times\n", blinks);
  return blinks == 4 ? 0 : 1;
}
