#include "ZevoTools/ShakeUpdate.h"

#include "ZevoTools/RandomReal.h"
#include "engine/core/Random.h"
#include "engine/loop/Time.h"
#include "engine/math/MathOps.h"
#include "engine/math/Vec.h"

namespace ZevoTools {

engine::Routine ShakeUpdate::ShakeCoroutine(engine::SceneNode& node, float speed, float radius, float time,
                                            Action<engine::SceneNode&> then) {
  // Held as a reference that knows when the node is gone: touching a destroyed node throws and
  // ends the routine instead of reading freed memory.
  const engine::Ref<engine::SceneNode> target(node);
  engine::Vec3 point = target->position() + radius * engine::Random::insideUnitSphere();
  while (time > 0) {
    const float dt = engine::Time::deltaTime();
    time -= dt;
    target->setPosition(engine::moveTowards(target->position(), point, speed * dt));
    if (engine::distance(target->position(), point) < engine::math::kEpsilon) {
      // On the target: reseed from the clock's ticks, then pick the next point.
      engine::Random::seed(static_cast<std::uint32_t>(RandomReal::clockTicks()));
      point = target->position() + radius * RandomReal::V3Randomizer(5.0f);
    }
    co_await engine::NextFrame{};
  }
  then(*target);
}

}  // namespace ZevoTools
