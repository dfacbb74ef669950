/*
 * Turns contact callbacks of a node into wired events. Collision enter fires for whatever was
 * touched, while the other three first test the other node's layer against a mask, and trigger
 * enter also accepts a tag. The describe functions expose the fields, and one function registers
 * all four types.
 */
#include "ZevoTools/Events/CollisionEnterEvent.h"
#include "ZevoTools/Events/CollisionExitEvent.h"
#include "ZevoTools/Events/ContactComponents.h"
#include "ZevoTools/Events/TrigerEnterEvent.h"
#include "ZevoTools/Events/TriggerExitEvent.h"
#include "engine/scene/Reflection.h"

namespace ZevoTools::Events {

void CollisionEnterEvent::onCollisionEnter(const engine::Collision&) { Event.invoke(); }

void CollisionEnterEvent::describe(engine::TypeBuilder<CollisionEnterEvent>& t) {
  t.field("Event", &CollisionEnterEvent::Event);
}

void CollisionExitEvent::onCollisionExit(const engine::Collision& collision) {
  // The node pointer is tested before matches dereferences it. The default mask 0 shares no bit
  // with a layer, so nothing fires until a mask is set.
  if (collision.node && matches(layer, *collision.node)) wiredEvent.invoke();
}

void CollisionExitEvent::describe(engine::TypeBuilder<CollisionExitEvent>& t) {
  t.field("layer", &CollisionExitEvent::layer).field("wiredEvent", &CollisionExitEvent::wiredEvent);
}

void TrigerEnterEvent::onTriggerEnter(engine::Collider& other) {
  const engine::SceneNode& n = other.node();
  // Either test is enough: with the mask left at 0, the tag alone decides.
  if (matches(Layer, n) || n.compareTag(targetTag)) Event.invoke();
}

void TrigerEnterEvent::reset() {
  // A node lacking a collider or a rigid body skips that part, so reset works on either alone.
  if (auto* collider = getComponent<engine::Collider>()) collider->setIsTrigger(true);
  if (auto* body = getComponent<engine::Rigidbody>()) {
    body->setIsKinematic(true);
    body->setUseGravity(false);
  }
}

void TrigerEnterEvent::describe(engine::TypeBuilder<TrigerEnterEvent>& t) {
  t.field("targetTag", &TrigerEnterEvent::targetTag)
      .field("Layer", &TrigerEnterEvent::Layer)
      .field("Event", &TrigerEnterEvent::Event);
}

void TriggerExitEvent::onTriggerExit(engine::Collider& other) {
  if (matches(layer, other.node())) wiredEvent.invoke();
}

void TriggerExitEvent::describe(engine::TypeBuilder<TriggerExitEvent>& t) {
  t.field("layer", &TriggerExitEvent::layer).field("wiredEvent", &TriggerExitEvent::wiredEvent);
}

}  // namespace ZevoTools::Events

namespace ZevoTools {

void registerContactComponents() {
  using namespace Events;
  engine::TypeRegistry::add<CollisionEnterEvent>("CollisionEnterEvent");
  engine::TypeRegistry::add<CollisionExitEvent>("CollisionExitEvent");
  engine::TypeRegistry::add<TrigerEnterEvent>("TrigerEnterEvent");
  engine::TypeRegistry::add<TriggerExitEvent>("TriggerExitEvent");
}

}  // namespace ZevoTools
