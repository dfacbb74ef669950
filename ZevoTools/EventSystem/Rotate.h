#pragma once
// Turns the node once, at start or when told to, by `angle` degrees about its own `axis`.

#include "engine/math/Vec.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/SceneComponent.h"

namespace ZevoTools::EventSystem {

class Rotate : public engine::SceneComponent {
 public:
  engine::Vec3 axis;
  float angle = 0;  ///< degrees

  /// Turns the node once when the component starts.
  void start() override { Start(); }
  /// Turns the node by `angle` degrees about `axis`, the axis taken in the node's own frame.
  void Start();
  /// Declares the fields a scene file sets, for loading, saving, cloning and validation.
  static void describe(engine::TypeBuilder<Rotate>& t);
};

}  // namespace ZevoTools::EventSystem
