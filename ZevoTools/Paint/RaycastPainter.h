#pragma once
// Paints under the pointer each frame while the primary button is held, on whatever the ray from
// the main camera meets on the ground layer.

#include "ZevoTools/Paint/Brush.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/SceneComponent.h"

namespace ZevoTools::Paint {

class RaycastPainter : public engine::SceneComponent {
 public:
  /// How far the ray from the camera reaches.
  static constexpr float kReach = 2048;

  Brush brush;

  /// Declares the fields a scene file sets, for loading, saving, cloning and validation.
  static void describe(engine::TypeBuilder<RaycastPainter>& t);

  /// Casts from the pointer and paints or erases with the brush.
  void update() override;
};

}  // namespace ZevoTools::Paint
