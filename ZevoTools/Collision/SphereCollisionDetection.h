#pragma once
// Watches the distance to a target node each frame and tells the subclass when the target comes
// within kRange and when it leaves. Only changes are reported. A missing target (never set, or
// destroyed) counts as out of range: a target destroyed while in range gives one OnRangeExit().

#include "engine/core/Object.h"
#include "engine/scene/SceneComponent.h"
#include "engine/scene/SceneNode.h"

namespace engine {
template <class T>
class TypeBuilder;
}

namespace ZevoTools::Collision {

class SphereCollisionDetection : public engine::SceneComponent {
 public:
  static constexpr float kRange = 3.0f;  ///< in range: distance below this, strictly

  /// The per-frame check; a subclass that overrides it calls this one to keep the rule.
  void update() override;

  /// Fields for scene files; subclasses add them with TypeBuilder::base.
  static void describe(engine::TypeBuilder<SphereCollisionDetection>& t);

 protected:
  virtual void OnRangeEnter() = 0;  ///< the target came within range
  virtual void OnRangeExit() = 0;   ///< the target left the range

  engine::Ref<engine::SceneNode> target;  ///< the node watched
  bool isInRange = false;                 ///< whether it was within range at the last check
};

}  // namespace ZevoTools::Collision
