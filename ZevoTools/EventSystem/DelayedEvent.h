#pragma once
// Invokes `action` `delay` seconds of game time after each call of Invoke().

#include "engine/scene/Reflection.h"
#include "engine/scene/SceneComponent.h"
#include "engine/scene/WiredEvent.h"

namespace ZevoTools::EventSystem {

class DelayedEvent : public engine::SceneComponent {
 public:
  float delay = 0;
  engine::WiredEvent action;

  /// Starts a wait of its own on this component; invokes `action` when it is over (within the
  /// call for a delay of exactly 0).
  void Invoke();
  /// Declares the fields a scene file sets, for loading, saving, cloning and validation.
  static void describe(engine::TypeBuilder<DelayedEvent>& t);
};

}  // namespace ZevoTools::EventSystem
