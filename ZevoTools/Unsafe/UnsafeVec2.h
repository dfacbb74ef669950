#pragma once
// Moves a Vec2 that the caller holds towards a target, one step per frame, until it is within
// 0.001 of it. The mover keeps its own working value: a change someone else makes to the value
// between two frames is overwritten by the next step.
//
//   auto level = std::make_shared<engine::Vec2>();          // shared cell: always safe
//   UnsafeVec2::Move(level, target);
//   UnsafeVec2::Move(*this, speed_, target);         // a field of a component: ends with it

#include <memory>

#include "ZevoTools/Callables.h"
#include "ZevoTools/Unsafe/PointerMove.h"
#include "engine/core/Object.h"
#include "engine/math/Vec.h"

namespace ZevoTools::Unsafe {

class UnsafeVec2 {
 public:
  UnsafeVec2() = delete;

  /// Moves the value in `cell` (co-owned by the move) towards `target`;.
  static void Move(std::shared_ptr<engine::Vec2> cell, engine::Vec2 target, float speed = 3,
                   MoveType moveType = MoveType::towards) {
    detail::start(detail::ValueSlot<engine::Vec2>(std::move(cell)), target, speed, moveType, {});
  }
  /// Moves `value`, which lives inside `owner` (a field of a component, say), towards `target`.
  /// The move ends, touching nothing, once `owner` is destroyed.
  static void Move(engine::Object& owner, engine::Vec2& value, engine::Vec2 target, float speed = 3,
                   MoveType moveType = MoveType::towards) {
    detail::start(detail::ValueSlot<engine::Vec2>(owner, value), target, speed, moveType, {});
  }
  /// One step of `newTarget` towards `target` in place (Curve steps as lerp; other types not at all).
  static void GetTarget(engine::Vec2& newTarget, engine::Vec2& target, float& speed, MoveType& moveType) {
    detail::step(newTarget, target, speed, moveType);
  }
};

}  // namespace ZevoTools::Unsafe
