#pragma once
// Moves a Vec3 that the caller holds towards a target, one step per frame, until it is within
// 0.001 of it. The mover keeps its own working value: a change someone else makes to the value
// between two frames is overwritten by the next step.
//
//   auto level = std::make_shared<engine::Vec3>();          // shared cell: always safe
//   UnsafeVec3::Move(level, target);
//   UnsafeVec3::Move(*this, speed_, target);         // a field of a component: ends with it

#include <memory>

#include "ZevoTools/Callables.h"
#include "ZevoTools/Unsafe/PointerMove.h"
#include "engine/core/Object.h"
#include "engine/math/Vec.h"

namespace ZevoTools::Unsafe {

class UnsafeVec3 {
 public:
  UnsafeVec3() = delete;

  /// Moves the value in `cell` (co-owned by the move) towards `target`; then runs `endaction`.
  static void Move(std::shared_ptr<engine::Vec3> cell, engine::Vec3 target, float speed = 3,
                   MoveType moveType = MoveType::towards, Callback endaction = {}) {
    detail::start(detail::ValueSlot<engine::Vec3>(std::move(cell)), target, speed, moveType, std::move(endaction));
  }
  /// Moves `value`, which lives inside `owner` (a field of a component, say), towards `target`.
  /// The move ends, touching nothing, once `owner` is destroyed.
  static void Move(engine::Object& owner, engine::Vec3& value, engine::Vec3 target, float speed = 3,
                   MoveType moveType = MoveType::towards, Callback endaction = {}) {
    detail::start(detail::ValueSlot<engine::Vec3>(owner, value), target, speed, moveType, std::move(endaction));
  }
  /// One step of `newTarget` towards `target` in place (Curve steps as lerp; other types not at all).
  static void GetTarget(engine::Vec3& newTarget, engine::Vec3& target, float& speed, MoveType& moveType) {
    detail::step(newTarget, target, speed, moveType);
  }
};

}  // namespace ZevoTools::Unsafe
