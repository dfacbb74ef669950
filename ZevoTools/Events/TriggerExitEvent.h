#pragma once
// Invokes `wiredEvent` when a trigger contact of its node ends with a node on one of `layer`'s
// layers.

#include "ZevoTools/Events/CollisionEventBase.h"

namespace ZevoTools::Events {

class TriggerExitEvent : public CollisionEventBase {
 public:
  engine::LayerMask layer = 0;
  engine::WiredEvent wiredEvent;

  void onTriggerExit(engine::Collider& other) override;  ///< invokes wiredEvent on a match
  /// Declares the fields a scene file sets, for loading, saving, cloning and validation.
  static void describe(engine::TypeBuilder<TriggerExitEvent>& t);
};

}  // namespace ZevoTools::Events
