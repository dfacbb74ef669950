#pragma once
// Moves a float that the caller holds towards a target, one step per frame, until it is within
// 0.001 of it. The mover keeps its own working value: a change someone else makes to the value
// between two frames is overwritten by the next step.
//
//   auto level = std::make_shared<float>();          // shared cell: always safe
//   UnsafeFloat::Move(level, target);
//   UnsafeFloat::Move(*this, speed_, target);         // a field of a component: ends with it

#include <memory>

#include "ZevoTools/Callables.h"
#include "ZevoTools/Unsafe/PointerMove.h"
#include "engine/core/Object.h"
#include "engine/math/Vec.h"

namespace ZevoTools::Unsafe {

class UnsafeFloat {
 public:
  UnsafeFloat() = delete;

  /// Moves the value in `cell` (co-owned by the move) towards `target`;.
  static void Move(std::shared_ptr<float> cell, float target, float speed = 3, MoveType moveType = MoveType::towards) {
    detail::start(detail::ValueSlot<float>(std::move(cell)), target, speed, moveType, {});
  }
  /// Moves `value`, which lives inside `owner` (a field of a component, say), towards `target`.
  /// The move ends, touching nothing, once `owner` is destroyed.
  static void Move(engine::Object& owner, float& value, float target, float speed = 3,
                   MoveType moveType = MoveType::towards) {
    detail::start(detail::ValueSlot<float>(owner, value), target, speed, moveType, {});
  }
  /// One step of `newTarget` towards `target` in place (Curve steps as lerp; other types not at all).
  static void GetTarget(float& newTarget, float& target, float& speed, MoveType& moveType) {
    detail::step(newTarget, target, speed, moveType);
  }
};

}  // namespace ZevoTools::Unsafe
