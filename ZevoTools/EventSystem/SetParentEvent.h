#pragma once
// Moves the node under another parent, keeping its world transform.

#include "engine/scene/Reflection.h"
#include "engine/scene/SceneComponent.h"

namespace ZevoTools::EventSystem {

class SetParentEvent : public engine::SceneComponent {
 public:
  engine::Ref<engine::SceneNode> parent;  ///< unassigned = the scene root

  /// Makes `parent` the node's parent; world position, rotation and scale stay.
  void Set();
  /// Declares the fields a scene file sets, for loading, saving, cloning and validation.
  static void describe(engine::TypeBuilder<SetParentEvent>& t);
};

}  // namespace ZevoTools::EventSystem
