#pragma once
// Eases a node's local scale to `targetScale`, then invokes `endEvent`.

#include "engine/math/Vec.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/SceneComponent.h"
#include "engine/scene/WiredEvent.h"

namespace ZevoTools::EventSystem {

class ScaleEvent : public engine::SceneComponent {
 public:
  engine::Ref<engine::SceneNode> target;
  engine::Vec3 targetScale;
  float speed = 0;  ///< kept for the editor; the rate is fixed at 3
  engine::WiredEvent endEvent;

  /// Starts a scale worker on `target` (rate 3, lerp); `endEvent` is invoked when it arrives,
  /// unless this component is gone by then.
  void Invoke();
  /// Declares the fields a scene file sets, for loading, saving, cloning and validation.
  static void describe(engine::TypeBuilder<ScaleEvent>& t);
};

}  // namespace ZevoTools::EventSystem
