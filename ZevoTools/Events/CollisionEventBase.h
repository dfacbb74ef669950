#pragma once
// The common base of the components that turn their node's contacts into wired events.

#include "engine/physics/Physics.h"
#include "engine/scene/SceneComponent.h"
#include "engine/scene/WiredEvent.h"

namespace ZevoTools::Events {

/// Base of CollisionEnterEvent, CollisionExitEvent, TrigerEnterEvent and TriggerExitEvent.
class CollisionEventBase : public engine::SceneComponent {
 protected:
  /// True when the node's layer is one of the mask's layers.
  static bool matches(engine::LayerMask mask, const engine::SceneNode& node) {
    return (mask & engine::layerBit(node.layer())) != 0;
  }
};

}  // namespace ZevoTools::Events
