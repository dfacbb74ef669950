/*
 * Compares the node's distance to the target with the result kept from the previous check, and
 * calls a subclass hook when the two differ.
 */
#include "ZevoTools/Collision/SphereCollisionDetection.h"

#include "engine/math/Vec.h"
#include "engine/scene/Reflection.h"

namespace ZevoTools::Collision {

void SphereCollisionDetection::update() {
  const engine::SceneNode* watched = target.tryGet();
  const bool inRange = watched && engine::distance(node().position(), watched->position()) < kRange;
  if (!isInRange && inRange) OnRangeEnter();
  else if (isInRange && !inRange) OnRangeExit();
  // Stored after the hooks, so a hook that reads isInRange still sees the previous result.
  isInRange = inRange;
}

void SphereCollisionDetection::describe(engine::TypeBuilder<SphereCollisionDetection>& t) {
  t.field("target", &SphereCollisionDetection::target).field("isInRange", &SphereCollisionDetection::isInRange);
}

}  // namespace ZevoTools::Collision
