#pragma once
// Invokes `Event` when a collision contact of its node begins, whatever the other node.

#include "ZevoTools/Events/CollisionEventBase.h"

namespace ZevoTools::Events {

class CollisionEnterEvent : public CollisionEventBase {
 public:
  engine::WiredEvent Event;

  void onCollisionEnter(const engine::Collision& collision) override;  ///< invokes Event
  /// Declares the fields a scene file sets, for loading, saving, cloning and validation.
  static void describe(engine::TypeBuilder<CollisionEnterEvent>& t);
};

}  // namespace ZevoTools::Events
