#pragma once
// Components of the engine demo scene: a bouncing ball that reports its bounces, and a clock that
// stops the run. They show the frame loop, routines and scene files at work.

#include "engine/loop/Engine.h"
#include "engine/scene/Reflection.h"

namespace skyfist::demo {

/// Falls under a simple gravity and bounces on y = 0, losing some speed each time.
class Bouncer : public engine::SceneComponent {
 public:
  float gravity = -9.81f;
  float restitution = 0.7f;
  float velocity = 0;
  int bounces = 0;

  void update() override;
  static void describe(engine::TypeBuilder<Bouncer>& t);
};

/// Prints a line every `interval` seconds of game time through a routine, and asks the run to
/// stop after `stopAfter` seconds.
class DemoClock : public engine::SceneComponent {
 public:
  float interval = 0.5f;
  float stopAfter = 3;

  void start() override;
  static void describe(engine::TypeBuilder<DemoClock>& t);

 private:
  engine::Routine tick();
};

/// Registers the demo components.
void registerDemoComponents();

}  // namespace skyfist::demo
