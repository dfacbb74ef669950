#pragma once
// Runs one timed transformation of a node to the record `rts`, once in the component's life,
// then invokes `endEvent`.

#include "ZevoTools/EventSystem/RTSField.h"
#include "ZevoTools/Move/RTS.h"
#include "ZevoTools/Move/TransposeFlags.h"
#include "engine/math/Curve.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/SceneComponent.h"
#include "engine/scene/WiredEvent.h"

namespace ZevoTools::EventSystem {

class TransformEvent : public engine::SceneComponent {
 public:
  engine::Ref<engine::SceneNode> target;
  engine::Curve animationCurve;
  Move::TransposeFlags transposeFlags = Move::TransposeFlags::none;
  Move::RTS rts;
  float time = 1;  ///< seconds each selected part takes
  engine::WiredEvent endEvent;

  /// Editor reset: the target becomes this node, the curve the ready-made linear one.
  void reset() override;
  /// The first call sets all speeds of `rts` to `time` and starts a curve-timed worker on
  /// `target`; `endEvent` is invoked when every selected part has arrived. Later calls do nothing.
  void Invoke();
  /// Calls Invoke().
  void Test() { Invoke(); }
  /// Declares the fields a scene file sets, for loading, saving, cloning and validation.
  static void describe(engine::TypeBuilder<TransformEvent>& t);

 private:
  bool invoked = false;
};

}  // namespace ZevoTools::EventSystem
