#pragma once
// Destroys a list of components, then itself, at once.

#include <vector>

#include "engine/scene/Reflection.h"
#include "engine/scene/SceneComponent.h"

namespace ZevoTools::EventSystem {

class DestroyEvent : public engine::SceneComponent {
 public:
  std::vector<engine::Ref<engine::SceneComponent>> components;

  /// Destroys every listed component immediately, in order (empty or already destroyed entries
  /// are passed over), then this component.
  void Destroy();
  /// Declares the fields a scene file sets, for loading, saving, cloning and validation.
  static void describe(engine::TypeBuilder<DestroyEvent>& t);
};

}  // namespace ZevoTools::EventSystem
