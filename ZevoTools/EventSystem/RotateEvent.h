#pragma once
// Turns the node by a fixed Euler step every frame (not scaled by the frame time).

#include "ZevoTools/Callables.h"
#include "engine/math/Vec.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/SceneComponent.h"

namespace ZevoTools::EventSystem {

class RotateEvent : public engine::SceneComponent {
 public:
  engine::Vec3 euler;  ///< degrees per frame, before `speed`
  float speed = 0;
  Callback EndEvent;  ///< kept for callers; the component never runs it

  /// Turns the node a step every frame.
  void update() override { Update(); }
  /// The node's world Euler angles grow by euler x speed.
  void Update();
  /// Declares the fields a scene file sets, for loading, saving, cloning and validation.
  static void describe(engine::TypeBuilder<RotateEvent>& t);
};

}  // namespace ZevoTools::EventSystem
