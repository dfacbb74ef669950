/*
 * Moves a ball under gravity each frame until it rests, and runs a timed routine that ends the run
 * by asking the engine to quit.
 */
#include "app/DemoComponents.h"

#include <cstdio>

namespace skyfist::demo {

void Bouncer::update() {
  float dt = engine::Time::deltaTime();
  velocity += gravity * dt;
  engine::Vec3 p = node().position();
  p.y += velocity * dt;
  if (p.y < 0) {
    p.y = 0;
    // At restitution 0.7 a hit at -5 rebounds at 3.5, while -0.6 gives 0.42, under the limit.
    velocity = -velocity * restitution;
    if (velocity < 0.5f) {  // too slow to leave the floor again: it rests
      velocity = 0;
      // With gravity left on, the next frame would push the ball below 0 and land in this branch
      // again.
      gravity = 0;
      node().setPosition(p);
      return;
    }
    ++bounces;
    std::printf("frame %lld  t=%.3f s  '%s' bounced (%d)\n", static_cast<long long>(engine::Time::frameCount()),
                engine::Time::time(), node().name().c_str(), bounces);
  }
  node().setPosition(p);
}

void Bouncer::describe(engine::TypeBuilder<Bouncer>& t) {
  t.field("gravity", &Bouncer::gravity).field("restitution", &Bouncer::restitution).field("velocity", &Bouncer::velocity);
}

void DemoClock::start() { startRoutine(tick()); }

engine::Routine DemoClock::tick() {
  engine::WaitForSeconds wait{interval};
  // Checked before the wait, so a tick can print past stopAfter: with 0.5 and 3, a check at 2.9
  // still ticks near 3.4.
  while (engine::Time::time() < stopAfter) {
    co_await wait;
    std::printf("frame %lld  t=%.3f s  clock tick\n", static_cast<long long>(engine::Time::frameCount()),
                engine::Time::time());
  }
  engine::Engine::current().requestQuit();
}

void DemoClock::describe(engine::TypeBuilder<DemoClock>& t) {
  t.field("interval", &DemoClock::interval).field("stopAfter", &DemoClock::stopAfter);
}

void registerDemoComponents() {
  engine::TypeRegistry::add<Bouncer>("Bouncer");
  engine::TypeRegistry::add<DemoClock>("DemoClock");
}

}  // namespace skyfist::demo
