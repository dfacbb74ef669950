/*
 * Turns changes of a component's state into onEnable, onDisable and onDestroy calls, and forwards
 * routines and delayed calls to the current engine's runner. notifiedEnabled_ records which
 * notification went out last, so enabling, activation of the node and teardown can all report
 * changes without sending one twice. Teardown ends pending work first, then notifies, then gives
 * up ownership.
 */
#include "engine/scene/SceneComponent.h"

#include "engine/core/Log.h"
#include "engine/loop/Engine.h"
#include "engine/loop/RoutineRunner.h"
#include "engine/scene/Reflection.h"

namespace engine {

SceneComponent::SceneComponent() = default;
SceneComponent::~SceneComponent() = default;

const TypeInfo* SceneComponent::type() const { return TypeRegistry::of(*this); }

const char* SceneComponent::typeName() const {
  const TypeInfo* t = type();
  return t ? t->name.c_str() : "SceneComponent";
}

std::string SceneComponent::displayName() const {
  return (node_ ? node_->path() : std::string("?")) + " (" + typeName() + ")";
}

bool SceneComponent::isActiveAndEnabled() const {
  return enabled_ && node_ != nullptr && !isDestroyed() && node_->activeInHierarchy();
}

void SceneComponent::setEnabled(bool enabled) {
  if (enabled_ == enabled) return;
  enabled_ = enabled;
  // Off a node, or under an inactive one, only the flag changes; becameActive() checks it when
  // activation comes.
  if (!node_ || !node_->activeInHierarchy()) return;
  if (enabled) becameActive();
  else becameInactive();
}

void SceneComponent::becameActive() {
  if (!enabled_ || notifiedEnabled_) return;
  // Set before the hook runs, so a nested call from onEnable() does not send it again.
  notifiedEnabled_ = true;
  onEnable();
}

// Does not look at enabled_, which setEnabled(false) has already cleared; only a component that
// got onEnable() gets onDisable().
void SceneComponent::becameInactive() {
  if (!notifiedEnabled_) return;
  notifiedEnabled_ = false;
  onDisable();
}

void SceneComponent::teardown() {
  if (isDestroyed()) return;
  stopAllRoutines();
  if (Engine* e = Engine::tryCurrent()) e->routines().cancelInvokes(*this, {});
  becameInactive();
  // A standard exception from onDestroy() is logged, so the removal below still happens.
  try {
    onDestroy();
  } catch (const std::exception& ex) { log::error(std::string("onDestroy of ") + displayName() + ": " + ex.what()); }
  if (Engine* e = Engine::tryCurrent()) e->componentRemoved(*this);
  Objects::markDestroyed(*this);
  auto& list = node_->components_;
  for (auto it = list.begin(); it != list.end(); ++it)
    if (it->get() == this) {
      // Ownership leaves the list before the erase, which keeps this object alive until it is
      // handed to bury().
      std::unique_ptr<SceneComponent> self = std::move(*it);
      list.erase(it);
      Objects::bury(std::move(self));
      return;
    }
}

RoutineHandle SceneComponent::startRoutine(Routine routine) {
  if (isDestroyed()) throw MissingReferenceError("cannot start a routine on a destroyed component");
  return Engine::current().routines().start(*this, std::move(routine));
}

void SceneComponent::stopRoutine(const RoutineHandle& handle) {
  if (Engine* e = Engine::tryCurrent()) e->routines().stop(handle);
}

void SceneComponent::stopAllRoutines() {
  // Copy: stopping may run code that starts routines on this component.
  std::vector<RoutineHandle> list;
  list.swap(routines_);
  if (Engine* e = Engine::tryCurrent())
    for (auto& h : list) e->routines().stop(h);
}

void SceneComponent::invoke(std::string_view method, float seconds) {
  // The runner repeats only for a rate above 0, so -1 means a single call.
  Engine::current().routines().invoke(*this, method, seconds, -1);
}

void SceneComponent::invokeRepeating(std::string_view method, float seconds, float repeatRate) {
  Engine::current().routines().invoke(*this, method, seconds, repeatRate);
}

void SceneComponent::cancelInvoke() { Engine::current().routines().cancelInvokes(*this, {}); }

void SceneComponent::cancelInvoke(std::string_view method) {
  // An empty name would make the runner cancel every method's calls, so it is ignored here.
  if (!method.empty()) Engine::current().routines().cancelInvokes(*this, method);
}

bool SceneComponent::isInvoking(std::string_view method) const {
  return Engine::current().routines().isInvoking(*this, method);
}

}  // namespace engine
