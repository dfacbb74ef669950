/*
 * Runs an event by looking up each wired method by name through the type registry at call time,
 * then calling the listeners added by code.
 */
#include "engine/scene/WiredEvent.h"

#include "engine/core/Log.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/SceneComponent.h"

namespace engine {

void WiredEvent::invoke() const {
  // Copies: a listener may add or remove listeners, or destroy the event's owner.
  const std::vector<Wire> wires = wires_;
  for (const Wire& w : wires) {
    SceneComponent* target = w.target.tryGet();
    if (!target) continue;
    const TypeInfo* t = TypeRegistry::of(*target);
    // An unregistered type gives a null t and ends in the same error as an unknown method name.
    const MethodInfo* m = t ? t->findMethod(w.method) : nullptr;
    if (!m) {
      log::error("WiredEvent: " + target->displayName() + " has no method \"" + w.method + "\"");
      continue;
    }
    m->call(t->fromComponent(target));
  }
  const auto listeners = listeners_;
  // Walking the copy means a listener removed by an earlier one still runs this time.
  for (const auto& l : listeners)
    if (l.second) l.second();
}

WiredEvent::ListenerId WiredEvent::addListener(std::function<void()> listener) {
  listeners_.emplace_back(nextId_, std::move(listener));
  // Ids count up from 1 and removal never hands one back.
  return nextId_++;
}

void WiredEvent::removeListener(ListenerId id) {
  for (auto it = listeners_.begin(); it != listeners_.end(); ++it)
    if (it->first == id) {
      listeners_.erase(it);
      return;
    }
}

void WiredEvent::wire(SceneComponent& target, std::string method) {
  wires_.push_back({Ref<SceneComponent>(target), std::move(method)});
}

}  // namespace engine
