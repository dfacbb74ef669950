#pragma once
// A program class attached to a node. The frame loop (Engine.h) calls its hooks; every hook is
// optional. A component whose node is inactive, or that is disabled, gets no hooks but keeps its
// state; it starts (start()) on the first frame on which it is active and enabled.

#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/loop/Routine.h"

namespace engine {

class SceneNode;
class Collider;
struct Collision;
class Gizmos;
class TypeInfo;

/// Frame-loop access to a component's run state.
struct SceneComponentAccess {
  /// Whether the component's onEnable ran and no onDisable since, so its hooks may run.
  static bool runnable(const SceneComponent& c);
};

/// Which per-step hooks a component type overrides; the frame loop lists it only for those.
enum HookBits : std::uint8_t { kHookUpdate = 1, kHookFixed = 2, kHookLate = 4, kHookAll = 7 };

class SceneComponent : public Object {
 public:
  /// A component not yet on a node (addComponent attaches it).
  SceneComponent();
  /// A component is destroyed through its node; this only frees it.
  ~SceneComponent() override;

  SceneNode& node() const { return *node_; }  ///< the node the component is attached to
  const char* typeName() const override;      ///< the registered type name, or "SceneComponent"
  /// "path/of/node (Type)", for messages.
  std::string displayName() const override;
  /// The registered type of the component (fields, methods), or null for unregistered types.
  const TypeInfo* type() const;

  /// The component's own enabled flag.
  bool enabled() const { return enabled_; }
  /// Enables or disables its hooks (onEnable/onDisable follow).
  void setEnabled(bool enabled);
  /// True when enabled and the node is active in the hierarchy.
  bool isActiveAndEnabled() const;
  /// Whether start() has run.
  bool started() const { return started_; }

  template <class T>
  T* getComponent() const;  ///< a component of type T on the same node

  // --- frame hooks ----------------------------------------------------------------------------
  virtual void start() {}        ///< once, before the component's first frame step
  virtual void update() {}       ///< each frame
  virtual void fixedUpdate() {}  ///< each fixed step, before the physics step
  virtual void lateUpdate() {}   ///< each frame, after all frame hooks and routines

  // --- contact hooks (sent to the components of both nodes, after the physics step) ------------
  /// Another collider entered this node's trigger, or this node entered another's.
  virtual void onTriggerEnter(Collider& /*other*/) {}
  /// Another collider left this node's trigger, or this node left another's.
  virtual void onTriggerExit(Collider& /*other*/) {}
  /// A solid contact with another collider began.
  virtual void onCollisionEnter(const Collision& /*collision*/) {}
  /// A solid contact with another collider ended.
  virtual void onCollisionExit(const Collision& /*collision*/) {}

  /// The primary pointer was pressed and released over this node's collider.
  virtual void onPointerUpAsButton() {}

  // --- edit-time hooks ------------------------------------------------------------------------
  virtual void onDrawGizmos(Gizmos& /*gizmos*/) {}  ///< draws helpers in the editor view
  virtual void onValidate() {}                      ///< a field was changed in the editor / loaded
  virtual void reset() {}                           ///< the editor reset the component to defaults

  // --- lifecycle notifications (engine services such as physics use these) --------------------
  virtual void onEnable() {}   ///< became active and enabled
  virtual void onDisable() {}  ///< stopped being active and enabled
  virtual void onDestroy() {}  ///< about to be destroyed

  // --- routines -------------------------------------------------------------------------------
  /// Starts a routine on this component: runs its body at once up to its first wait.
  RoutineHandle startRoutine(Routine routine);
  void stopRoutine(const RoutineHandle& handle);  ///< ends a routine early
  void stopAllRoutines();                         ///< ends every routine of this component
  /// Calls the registered method `method` of this component after `seconds` of game time.
  void invoke(std::string_view method, float seconds);
  /// Like invoke, then again every `repeatRate` seconds.
  void invokeRepeating(std::string_view method, float seconds, float repeatRate);
  void cancelInvoke();                         ///< cancels every pending delayed call
  void cancelInvoke(std::string_view method);  ///< cancels the pending calls of one method
  /// Whether a delayed call of `method` is pending.
  bool isInvoking(std::string_view method) const;

 protected:
  void teardown() override;

 private:
  friend class SceneNode;
  friend class Engine;
  friend class RoutineRunner;
  friend struct SceneComponentAccess;

 public:
  /// Sets the hook mask (done by addComponent<T> and by registered factories).
  void setHookMask(std::uint8_t mask) { hooks_ = mask; }

 private:
  void becameActive();
  void becameInactive();

  SceneNode* node_ = nullptr;
  std::uint8_t hooks_ = kHookAll;
  bool enabled_ = true;
  bool started_ = false;
  bool notifiedEnabled_ = false;              // onEnable sent, onDisable not yet
  std::int32_t loopIndex_[3] = {-1, -1, -1};  // places in the frame loop's hook lists
  std::int32_t waitingIndex_ = -1;            // place in the frame loop's not-yet-started list, -1 when not there
  std::vector<RoutineHandle> routines_;
};

}  // namespace engine

#include "engine/scene/SceneNode.h"

namespace engine {
inline bool SceneComponentAccess::runnable(const SceneComponent& c) { return c.notifiedEnabled_; }

template <class T>
T* SceneComponent::getComponent() const {
  return node_->getComponent<T>();
}

/// The hooks that type T overrides (a hook it inherits unchanged from SceneComponent is skipped).
template <class T>
constexpr std::uint8_t hookMaskOf() {
  std::uint8_t m = 0;
  if constexpr (!std::is_same_v<decltype(&T::update), void (SceneComponent::*)()>) m |= kHookUpdate;
  if constexpr (!std::is_same_v<decltype(&T::fixedUpdate), void (SceneComponent::*)()>) m |= kHookFixed;
  if constexpr (!std::is_same_v<decltype(&T::lateUpdate), void (SceneComponent::*)()>) m |= kHookLate;
  return m;
}
}  // namespace engine
