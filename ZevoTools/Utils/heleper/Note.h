#pragma once
// A marker component with no fields and no behaviour, to tag nodes in a scene.

#include "engine/scene/Reflection.h"
#include "engine/scene/SceneComponent.h"

namespace ZevoTools::Utils::heleper {

class Note : public engine::SceneComponent {
 public:
  /// Nothing to declare.
  static void describe(engine::TypeBuilder<Note>&) {}
};

}  // namespace ZevoTools::Utils::heleper
