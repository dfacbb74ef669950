// Update tasks: a callback run every frame while a condition holds, stage after stage, then an
// end callback; and a wait for a condition.

#include <cstdio>

#include "ZevoTools/Update/RegisterUpdate.h"
#include "engine/loop/Engine.h"
#include "engine/math/Vec.h"
#include "engine/scene/SceneNode.h"

using namespace engine;
using ZevoTools::Update::RegisterUpdate;

int main() {
  Engine eng;
  SceneNode& label = eng.activeScene().createNode("Label");
  const Vec3 counter{0, 10, 0};

  // Fly the label up to the counter, 20 units a second; the condition is a while-condition:
  // the stage goes on while it returns true, and is tested after each step.
  auto flight = RegisterUpdate::UpdateWhile(
      [&] { label.setPosition(moveTowards(label.position(), counter, 20 * Time::deltaTime())); },
      [&] { return distance(label.position(), counter) > 1; },
      [&] { std::printf("t=%.3f s  the label reached the counter\n", Time::time()); });
  // A second stage behind the first: sink back by 2 units, then the end callback runs.
  flight->Join([&] { label.translate({0, -0.1f, 0}); }, [&] { return label.position().y > 7; });

  bool landed = false;
  RegisterUpdate::WaitUntil([&] { return label.position().y <= 7; }, [&] { landed = true; });

  for (int i = 0; i < 120; ++i) eng.frame();
  std::printf("label at height %.2f, wait ended: %s\n", label.position().y, landed ? "yes" : "no");
  return landed ? 0 : 1;
}
