#pragma once
// What the three pointer movers share: where the moved value lives, and the per-frame task.
//
// A mover never holds a bare reference across frames. The value lives either in a cell that the
// caller and the mover own together (std::shared_ptr), so it cannot go away under the mover, or
// inside an engine object (a component's field) whose destruction ends the move: the mover checks
// the owner before every write and stops, without its end callback, once the owner is gone.

#include <memory>

#include "ZevoTools/Callables.h"
#include "ZevoTools/Move/MoveType.h"
#include "ZevoTools/Update/RegisterUpdate.h"
#include "engine/core/Object.h"
#include "engine/loop/Time.h"
#include "engine/math/MathOps.h"
#include "engine/math/Vec.h"

namespace ZevoTools::Unsafe {

using Move::MoveType;

namespace detail {

/// Where a moved value lives: a shared cell, or a field of an engine object.
template <class V>
class ValueSlot {
 public:
  /// A cell the mover co-owns.
  explicit ValueSlot(std::shared_ptr<V> cell) : cell_(std::move(cell)) {}
  /// A value inside `owner`, reachable while the owner exists.
  ValueSlot(engine::Object& owner, V& value) : owner_(&owner), field_(&value) {}

  /// The value, or null once its owner is gone.
  V* get() const {
    if (cell_) return cell_.get();
    return owner_ ? field_ : nullptr;
  }

 private:
  std::shared_ptr<V> cell_;
  engine::Ref<engine::Object> owner_;
  V* field_ = nullptr;
};

/// How far apart two values are.
inline float gap(float a, float b) { return a > b ? a - b : b - a; }
/// How far apart two points are.
inline float gap(engine::Vec2 a, engine::Vec2 b) { return engine::distance(a, b); }
/// How far apart two points are.
inline float gap(engine::Vec3 a, engine::Vec3 b) { return engine::distance(a, b); }

/// A step of at most d from a towards b, never past it.
inline float stepTowards(float a, float b, float d) { return engine::math::moveTowards(a, b, d); }
/// A step of at most d from a towards b, never past it.
inline engine::Vec2 stepTowards(engine::Vec2 a, engine::Vec2 b, float d) { return engine::moveTowards(a, b, d); }
/// A step of at most d from a towards b, never past it.
inline engine::Vec3 stepTowards(engine::Vec3 a, engine::Vec3 b, float d) { return engine::moveTowards(a, b, d); }

/// One step of `newTarget` towards `target` in place. Curve behaves as lerp (movers have no
/// curve); any other type leaves the value unchanged.
template <class V>
void step(V& newTarget, const V& target, float speed, MoveType moveType) {
  const float dt = engine::Time::deltaTime();
  switch (moveType) {
    case MoveType::towards: newTarget = stepTowards(newTarget, target, dt * speed); break;
    case MoveType::lerp:
    case MoveType::Curve: newTarget = newTarget + (target - newTarget) * engine::math::clamp01(dt * speed); break;
    default: break;
  }
}

/// Registers the per-frame task of one move (instance id 0).
template <class V>
void start(ValueSlot<V> slot, V target, float speed, MoveType moveType, Callback endaction) {
  V* value = slot.get();
  if (value == nullptr) return;
  struct State {
    ValueSlot<V> slot;
    V newTarget;
    V target;
    float speed;
    MoveType moveType;
    std::weak_ptr<Update::UpdateTask> task;
  };
  auto s = std::make_shared<State>(State{std::move(slot), *value, target, speed, moveType, {}});
  auto task = Update::RegisterUpdate::UpdateWhile(Callback([s] {
                                                    V* v = s->slot.get();
                                                    if (v == nullptr) {
                                                      // The owner is gone: stop without the end callback, touching nothing.
                                                      if (auto t = s->task.lock()) t->Dispose();
                                                      return;
                                                    }
                                                    step(s->newTarget, s->target, s->speed, s->moveType);
                                                    *v = s->newTarget;
                                                  }),
                                                  Predicate([s] {
                                                    const V* v = s->slot.get();
                                                    return v == nullptr || gap(*v, s->target) > 0.001f;
                                                  }),
                                                  std::move(endaction));
  s->task = task;
}

}  // namespace detail
}  // namespace ZevoTools::Unsafe
