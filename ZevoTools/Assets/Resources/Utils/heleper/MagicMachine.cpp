/*
 * Registers the editor fields and draws the gizmo line; each pass recomputes the offset from the
 * current fields and leaves it in offset_, where lastOffset() reads it.
 */
#include "ZevoTools/Assets/Resources/Utils/heleper/MagicMachine.h"

#include <cmath>

#include "engine/math/Trig.h"
#include "engine/scene/SceneNode.h"

namespace ZevoTools {

void MagicMachine::describe(engine::TypeBuilder<MagicMachine>& t) {
  t.field("offset", &MagicMachine::offset_)
      .field("color", &MagicMachine::color_)
      .field("radius", &MagicMachine::radius)
      .field("iteration", &MagicMachine::iteration)
      .field("X", &MagicMachine::X_)
      .field("Y", &MagicMachine::Y_)
      .field("atan", &MagicMachine::atan_)
      .field("value", &MagicMachine::value_)
      .field("update", &MagicMachine::update_);
}

void MagicMachine::onDrawGizmos(engine::Gizmos& gizmos) {
  gizmos.color = color_;
  if (!update_) return;
  for (int i = 0; i < iteration; ++i) {
    // The middle term is the angle atan2(X, Y) in degrees, times the radius.
    offset_ = {engine::math::sin(X_) * radius, engine::math::atan2(X_, Y_) * 57.29578f * radius,
               engine::math::cos(X_) * radius};
    // With X_ = 0, Y_ = 1 and radius 2 the offset is (0, 0, 2); an iteration of 0 or less never
    // gets here and keeps the earlier offset_.
    const engine::Vec3 from = node().position();
    gizmos.drawLine(from, from + offset_);
  }
}

}  // namespace ZevoTools
