#include "game/ObjectFlow/FlowObject.h"

namespace skyfist {

void FlowObject::Init(engine::Vec3 start, engine::Vec3 end, float duration, const engine::Curve& progressX,
                      const engine::Curve& progressY) {
  curveX = progressX;
  curveY = progressY;
  startTime = 0;
  startPosition = start;
  target = end;
  // Measured from where the node is, not from `start`: the two differ only if a caller moved it.
  direction = end - transform->position();
  speed = duration;
}

void FlowObject::SetActive(bool state) { transform->setActive(state); }

}  // namespace skyfist
