#pragma once
// Settings of an erasing brush that scenes carry; it has no behaviour of its own.

#include "engine/math/Color.h"
#include "engine/physics/Physics.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/SceneComponent.h"

namespace ZevoTools::Paint {

class PainterErasing : public engine::SceneComponent {
 public:
  engine::Rgba color{0, 0, 0, 0};
  engine::LayerMask layerMask = 0;
  int radius = 5;
  int delay = 1000;

  /// Declares the fields a scene file sets, for loading, saving, cloning and validation.
  static void describe(engine::TypeBuilder<PainterErasing>& t) {
    t.field("color", &PainterErasing::color)
        .field("layerMask", &PainterErasing::layerMask)
        .field("radius", &PainterErasing::radius)
        .field("delay", &PainterErasing::delay);
  }
};

}  // namespace ZevoTools::Paint
