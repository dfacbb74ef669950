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
  static void describe(engine::TypeBuilder<MouseUpEvent>& t);
};

}  // namespace ZevoTools::EventSystem
