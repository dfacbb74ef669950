#pragma once
// Invokes `Event` when a trigger contact of its node begins with a node on one of `Layer`'s
// layers or bearing the tag `targetTag`.

#include <string>

#include "ZevoTools/Events/CollisionEventBase.h"

namespace ZevoTools::Events {

class TrigerEnterEvent : public CollisionEventBase {
 public:
  std::string targetTag;
  engine::LayerMask Layer = 0;
  engine::WiredEvent Event;

  void onTriggerEnter(engine::Collider& other) override;  ///< invokes Event on a match
  /// Editor reset: the node's collider becomes a trigger, its rigid body kinematic without gravity.
  void reset() override;
  /// Declares the fields a scene file sets, for loading, saving, cloning and validation.
  static void describe(engine::TypeBuilder<TrigerEnterEvent>& t);
};

}  // namespace ZevoTools::Events
