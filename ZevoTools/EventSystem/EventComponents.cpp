#include <cmath>
#include <limits>
#include <memory>

#include "ZevoTools/AsyncUpdate.h"
#include "ZevoTools/EventSystem/Counter.h"
#include "ZevoTools/EventSystem/DelayedEvent.h"
#include "ZevoTools/EventSystem/DestroyEvent.h"
#include "ZevoTools/EventSystem/MouseUpEvent.h"
#include "ZevoTools/EventSystem/MoveEvent.h"
#include "ZevoTools/EventSystem/Rotate.h"
#include "ZevoTools/EventSystem/RotateEvent.h"
#include "ZevoTools/EventSystem/ScaleEvent.h"
#include "ZevoTools/EventSystem/SetParentEvent.h"
#include "ZevoTools/EventSystem/TransformEvent.h"
#include "ZevoTools/Move/TranslateExtensions.h"
#include "ZevoTools/ReadyVeriables.h"
#include "engine/loop/Time.h"
#include "engine/math/MathOps.h"

namespace ZevoTools::EventSystem {

using engine::Objects;
using engine::Quat;
using engine::SceneNode;
using engine::Vec3;

// --- Counter ------------------------------------------------------------------------------------

void Counter::Add() {
  // Once the count is reached the component is as good as gone: a second Add in the same frame
  // must not run the end event again.
  if (destroyPending()) return;
  if (count < std::numeric_limits<std::int32_t>::max()) ++count;  // saturates: never wraps negative
  if (count >= maxCount) {
    endEvent.invoke();
    Objects::destroy(*this);
  }
}

void Counter::describe(engine::TypeBuilder<Counter>& t) {
  t.field("count", &Counter::count)
      .field("maxCount", &Counter::maxCount)
      .field("endEvent", &Counter::endEvent)
      .method("Add", &Counter::Add);
}

// --- DelayedEvent -------------------------------------------------------------------------------

void DelayedEvent::Invoke() {
  // The wait runs on this component, so it dies with it and `this` is live whenever it fires.
  AsyncUpdate::Delay(*this, delay, Callback([this] { action.invoke(); }));
}

void DelayedEvent::describe(engine::TypeBuilder<DelayedEvent>& t) {
  t.field("delay", &DelayedEvent::delay).field("action", &DelayedEvent::action).method("Invoke", &DelayedEvent::Invoke);
}

// --- DestroyEvent -------------------------------------------------------------------------------

void DestroyEvent::Destroy() {
  // A copy: a destroyed component's hooks may run code that edits the list.
  const std::vector<engine::Ref<engine::SceneComponent>> list = components;
  for (const auto& ref : list)
    if (engine::SceneComponent* c = ref.tryGet()) Objects::destroyImmediate(*c);
  Objects::destroyImmediate(*this);  // does nothing when the list held this component
}

void DestroyEvent::describe(engine::TypeBuilder<DestroyEvent>& t) {
  t.field("components", &DestroyEvent::components).method("Destroy", &DestroyEvent::Destroy);
}

// --- MouseUpEvent -------------------------------------------------------------------------------

void MouseUpEvent::onPointerUpAsButton() { wiredEvent.invoke(); }

void MouseUpEvent::describe(engine::TypeBuilder<MouseUpEvent>& t) { t.field("wiredEvent", &MouseUpEvent::wiredEvent); }

// --- MoveEvent ----------------------------------------------------------------------------------

void MoveEvent::Start() {
  if (isForward) target = node().position() + node().forward() * distance;
}

void MoveEvent::update() {
  if (!canMove) return;
  SceneNode& n = node();
  const Vec3 from = n.position();
  const Vec3 to = from + n.forward() * (speed * engine::Time::deltaTime());
  n.setPosition(to);
  if (engine::distance(to, target) < kArriveDistance) {
    arrive();
    return;
  }
  // A step longer than the arrival window (a high speed or a slow frame) can jump right over it
  // and the node would never stop. A step that began outside the window and passed through it
  // counts as arriving, at its point nearest the target. (A step that began inside is a fresh
  // Move() from the target and is left alone.)
  const Vec3 step = to - from;
  const float length2 = step.sqrMagnitude();
  if (length2 <= 0.0f || engine::distance(from, target) < kArriveDistance) return;
  const Vec3 nearest = from + step * engine::math::clamp01(engine::dot(target - from, step) / length2);
  if (engine::distance(nearest, target) < kArriveDistance) {
    n.setPosition(nearest);
    arrive();
  }
}

void MoveEvent::arrive() {
  canMove = false;
  EndEvent.invoke();
}

void MoveEvent::describe(engine::TypeBuilder<MoveEvent>& t) {
  t.field("distance", &MoveEvent::distance)
      .field("target", &MoveEvent::target)
      .field("isForward", &MoveEvent::isForward)
      .field("speed", &MoveEvent::speed)
      .field("EndEvent", &MoveEvent::EndEvent)
      .method("Start", &MoveEvent::Start)
      .method("Move", &MoveEvent::Move);
}

// --- Rotate -------------------------------------------------------------------------------------

void Rotate::Start() {
  // Right-multiplying turns about the axis as the node itself sees it.
  SceneNode& n = node();
  n.setLocalRotation(n.localRotation() * Quat::angleAxis(angle, axis));
}

void Rotate::describe(engine::TypeBuilder<Rotate>& t) {
  t.field("axis", &Rotate::axis).field("angle", &Rotate::angle).method("Start", &Rotate::Start);
}

// --- RotateEvent --------------------------------------------------------------------------------

void RotateEvent::Update() {
  SceneNode& n = node();
  n.setEulerAngles(n.eulerAngles() + euler * speed);
}

void RotateEvent::describe(engine::TypeBuilder<RotateEvent>& t) {
  t.field("euler", &RotateEvent::euler).field("speed", &RotateEvent::speed).method("Update", &RotateEvent::Update);
}

// --- ScaleEvent ---------------------------------------------------------------------------------

void ScaleEvent::Invoke() {
  const Move::RTS rts(Vec3{}, Quat{0, 0, 0, 0}, targetScale, 3, 3, 3);
  // The worker may outlive this component; the end callback asks the reference first.
  engine::Ref<ScaleEvent> self(this);
  Move::TranslateExtensions::TransformationLerp(*target, rts, Move::TransposeFlags::scale, Move::MoveType::lerp, {},
                                                Callback([self] {
                                                  if (ScaleEvent* s = self.tryGet()) s->endEvent.invoke();
                                                }))
      .Start();
}

void ScaleEvent::describe(engine::TypeBuilder<ScaleEvent>& t) {
  t.field("target", &ScaleEvent::target)
      .field("targetScale", &ScaleEvent::targetScale)
      .field("speed", &ScaleEvent::speed)
      .field("endEvent", &ScaleEvent::endEvent)
      .method("Invoke", &ScaleEvent::Invoke);
}

// --- SetParentEvent -----------------------------------------------------------------------------

void SetParentEvent::Set() {
  // Unassigned means the root; a parent destroyed since raises, as touching it would.
  node().setParent(parent.assigned() ? parent.get() : nullptr, true);
}

void SetParentEvent::describe(engine::TypeBuilder<SetParentEvent>& t) {
  t.field("parent", &SetParentEvent::parent).method("Set", &SetParentEvent::Set);
}

// --- TransformEvent -----------------------------------------------------------------------------

void TransformEvent::reset() {
  target = &node();
  animationCurve = *ReadyVeriables::Linear();
}

void TransformEvent::Invoke() {
  if (invoked) return;
  invoked = true;
  rts.SetTime(time);
  engine::Ref<TransformEvent> self(this);
  Move::TranslateExtensions::TransformationLerp(*target, rts, transposeFlags, Move::MoveType::Curve,
                                                std::make_shared<const engine::Curve>(animationCurve), Callback([self] {
                                                  if (TransformEvent* e = self.tryGet()) e->endEvent.invoke();
                                                }))
      .Start();
}

void TransformEvent::describe(engine::TypeBuilder<TransformEvent>& t) {
  t.field("target", &TransformEvent::target)
      .field("animationCurve", &TransformEvent::animationCurve)
      .field("transposeFlags", &TransformEvent::transposeFlags)
      .field("rts", &TransformEvent::rts)
      .field("time", &TransformEvent::time)
      .field("endEvent", &TransformEvent::endEvent)
      .method("Invoke", &TransformEvent::Invoke)
      .method("Test", &TransformEvent::Test);
}

}  // namespace ZevoTools::EventSystem
