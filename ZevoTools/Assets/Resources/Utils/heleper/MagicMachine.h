#pragma once
// An editor-only helper that draws a line from its node, at an offset computed from two angles,
// while `update` is set. Every field is set in the editor, the private ones included.

#include "engine/math/Color.h"
#include "engine/math/Vec.h"
#include "engine/scene/Gizmos.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/SceneComponent.h"

namespace ZevoTools {

class MagicMachine : public engine::SceneComponent {
 public:
  float radius = 0;   ///< scale of the offset
  int iteration = 0;  ///< how many times the line is drawn per drawing

  /// Declares the editor fields (the private ones too).
  static void describe(engine::TypeBuilder<MagicMachine>& t);

  /// Sets the colour; while `update` is set, draws the line `iteration` times.
  void onDrawGizmos(engine::Gizmos& gizmos) override;
  /// Does nothing when a field changes.
  void onValidate() override {}

  /// The end point of the last drawn line, relative to the node.
  engine::Vec3 lastOffset() const { return offset_; }

 private:
  engine::Vec3 offset_{};
  engine::Rgba color_ = engine::Rgba::white();
  float X_ = 0;          // first angle, radians
  float Y_ = 0;          // second angle, radians
  float atan_ = 0;       // not read
  float value_ = 0;      // not read
  bool update_ = false;  // lines are drawn only while set
};

}  // namespace ZevoTools
