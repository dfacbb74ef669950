#pragma once
// Invokes `wiredEvent` when the pointer is pressed and released over the node.

#include "engine/scene/Reflection.h"
#include "engine/scene/SceneComponent.h"
#include "engine/scene/WiredEvent.h"

namespace ZevoTools::EventSystem {

class MouseUpEvent : public engine::SceneComponent {
 public:
  engine::WiredEvent wiredEvent;

  void onPointerUpAsButton() override;  ///< invokes wiredEvent
  /// Declares the fields a scene file sets, for loading, saving, cloning and validation.
  static void describe(engine::TypeBuilder<MouseUpEvent>& t);
};

}  // namespace ZevoTools::EventSystem
