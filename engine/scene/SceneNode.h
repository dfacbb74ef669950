#pragma once
// A node of the scene graph: identity (name, tag, layer), activity, transform, hierarchy and
// the components attached to it.
//
// Transform rules: local position / rotation / scale relative to the parent; world values derived
// through the parent chain on demand. Euler angles are degrees, applied z, then x, then y, and are
// always derived from the rotation (never remembered as set). Re-parenting keeps the world
// position, rotation and scale unless asked not to.

#include <cmath>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Quat.h"
#include "engine/math/Vec.h"

namespace engine {

class Scene;
class SceneComponent;
/// The hooks type T overrides, as a bit mask (defined in SceneComponent.h).
template <class T>
constexpr std::uint8_t hookMaskOf();

enum class Space { World, Self };

class SceneNode final : public Object {
 public:
  static constexpr int kLayerCount = 32;

  /// Clears the log entry of a node freed without teardown, so log readers never see it.
  ~SceneNode() override;
  /// The type name messages use.
  const char* typeName() const override { return "SceneNode"; }
  /// The node's name, for messages.
  std::string displayName() const override { return name_; }

  // --- identity -------------------------------------------------------------------------------
  const std::string& name() const { return name_; }                    ///< the node's name
  void setName(std::string name) { name_ = std::move(name); }          ///< renames the node
  const std::string& tag() const { return tag_; }                      ///< "Untagged" by default
  void setTag(std::string tag) { tag_ = std::move(tag); }              ///< sets the tag
  bool compareTag(std::string_view tag) const { return tag_ == tag; }  ///< tag equality
  int layer() const { return layer_; }                                 ///< 0..31
  void setLayer(int layer);                                            ///< throws std::out_of_range outside 0..31
  std::string path() const;                                            ///< "Root/Child/Node", for messages
  Scene& scene() const { return *scene_; }                             ///< the scene that holds the node

  // --- activity -------------------------------------------------------------------------------
  bool activeSelf() const { return activeSelf_; }                ///< the node's own flag
  bool activeInHierarchy() const { return activeInHierarchy_; }  ///< own flag and all parents'
  void setActive(bool active);                                   ///< (de)activates; hooks follow

  // --- local transform ------------------------------------------------------------------------
  // Inline: these are the per-frame path of everything that animates nodes. Non-finite values
  // would poison every world value below the node; they are refused.
  /// Position relative to the parent.
  Vec3 localPosition() const { return localPosition_; }
  /// Sets the position relative to the parent; a non-finite value is ignored.
  void setLocalPosition(Vec3 p) {
    if (!math::finite(p)) return;
    localPosition_ = p;
    touched();
  }
  /// Rotation relative to the parent.
  Quat localRotation() const { return localRotation_; }
  /// Sets the rotation relative to the parent (normalised; non-finite refused).
  void setLocalRotation(Quat q) {
    if (!math::finite(q)) return;
    localRotation_ = q.normalized();
    touched();
  }
  /// Scale relative to the parent.
  Vec3 localScale() const { return localScale_; }
  /// Sets the scale relative to the parent (non-finite refused).
  void setLocalScale(Vec3 s) {
    if (!math::finite(s)) return;
    localScale_ = s;
    touched();
  }
  /// Local rotation as Euler angles in degrees, each in [0, 360).
  Vec3 localEulerAngles() const { return localRotation_.toEuler(); }
  /// Sets the local rotation from Euler angles in degrees.
  void setLocalEulerAngles(Vec3 degrees) { setLocalRotation(Quat::fromEuler(degrees)); }

  // --- world transform ------------------------------------------------------------------------
  Vec3 position() const;                                     ///< world position
  void setPosition(Vec3 p);                                  ///< sets the world position
  Quat rotation() const;                                     ///< world rotation
  void setRotation(Quat q);                                  ///< sets the world rotation
  Vec3 eulerAngles() const { return rotation().toEuler(); }  ///< world Euler angles, degrees
  /// Sets the world rotation from Euler angles, degrees.
  void setEulerAngles(Vec3 degrees) { setRotation(Quat::fromEuler(degrees)); }
  Vec3 lossyScale() const;  ///< world scale (product of local scales)
  /// The world direction of local +z.
  Vec3 forward() const { return rotation() * Vec3::forward(); }
  /// The world direction of local +x.
  Vec3 right() const { return rotation() * Vec3::right(); }
  /// The world direction of local +y.
  Vec3 up() const { return rotation() * Vec3::up(); }
  /// Turns the node so that its +z points along `direction`.
  void setForward(Vec3 direction) { setRotation(Quat::lookRotation(direction)); }

  void translate(Vec3 delta, Space space = Space::Self);      ///< moves by delta
  void rotate(Vec3 eulerDegrees, Space space = Space::Self);  ///< rotates by Euler angles
  void lookAt(Vec3 worldTarget, Vec3 worldUp = Vec3::up());   ///< turns forward towards a point

  Vec3 transformPoint(Vec3 local) const;         ///< local point -> world
  Vec3 inverseTransformPoint(Vec3 world) const;  ///< world point -> local
  /// A local direction in world space (rotation only).
  Vec3 transformDirection(Vec3 local) const { return rotation() * local; }
  /// A world direction in local space (rotation only).
  Vec3 inverseTransformDirection(Vec3 world) const { return rotation().inverse() * world; }

  /// Bumped on every transform or hierarchy change anywhere; cheap "did anything move" test.
  static std::uint64_t transformEpoch() { return transformEpoch_; }

  // --- the move log (for engine systems that mirror node poses, such as physics) --------------
  // While at least one reader is registered, every node whose transform, layer, activity or
  // parent changes is listed once until the log is cleared. A listed node stands for its whole
  // subtree: its descendants' world values moved with it. Entries of nodes freed since are null;
  // destroyed nodes not yet freed may still be listed. Several readers share one log: a reader
  // may trust it only when nobody else cleared it since its own last clear (moveLogClears()).
  /// Registers a reader of the move log; the log is kept while any is registered.
  static void addMoveReader() { ++moveReaders_; }
  /// Unregisters a reader; the last one going clears the log.
  static void removeMoveReader();
  /// The nodes moved since the last clear (null where a node was freed since).
  static const std::vector<SceneNode*>& movedNodes() { return moveLog(); }
  /// Empties the move log and counts the clear.
  static void clearMovedNodes();
  /// How many times the log was cleared, so a reader can tell whether someone else did.
  static std::uint64_t moveLogClears() { return moveLogClears_; }

  // --- hierarchy ------------------------------------------------------------------------------
  /// The parent, null for a root node.
  SceneNode* parent() const { return parent_; }
  /// Re-parents (null = scene root). Keeps the world transform when worldPositionStays.
  void setParent(SceneNode* parent, bool worldPositionStays = true);
  /// The number of direct children.
  int childCount() const { return static_cast<int>(children_.size()); }
  SceneNode& child(int index) const;  ///< throws std::out_of_range
  /// The node's index among its siblings (or the scene's roots).
  int siblingIndex() const;
  /// Moves the node to `index` among its siblings.
  void setSiblingIndex(int index);
  bool isChildOf(const SceneNode& ancestor) const;  ///< true for itself too
  /// Child by name, or by a path "a/b/c" below this node; includes inactive nodes.
  SceneNode* findChild(std::string_view pathOrName) const;
  /// The topmost ancestor (the node itself for a root).
  SceneNode& root();

  // --- components -----------------------------------------------------------------------------
  /// Adds a component of type T (constructed with args) and returns it.
  template <class T, class... Args>
  T& addComponent(Args&&... args) {
    auto owned = std::make_unique<T>(std::forward<Args>(args)...);
    T& ref = *owned;
    setHooks(ref, hookMaskOf<T>());
    attach(std::move(owned));
    return ref;
  }
  /// Adds a component created elsewhere (scene loading by type name).
  SceneComponent& addComponent(std::unique_ptr<SceneComponent> component);

  /// The first component of type T on this node, or null.
  template <class T>
  T* getComponent() const {
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !t->isDestroyed()) return t;
    return nullptr;
  }
  /// Every component of type T on this node, in order.
  template <class T>
  std::vector<T*> getComponents() const {
    std::vector<T*> out;
    for (const auto& c : components_)
      if (auto* t = dynamic_cast<T*>(c.get()); t && !t->isDestroyed()) out.push_back(t);
    return out;
  }
  /// First T on this node or below it (depth first); inactive nodes only when asked.
  template <class T>
  T* getComponentInChildren(bool includeInactive = false) const {
    if (!includeInactive && !activeInHierarchy_) return nullptr;
    if (T* t = getComponent<T>()) return t;
    for (const auto& ch : children_)
      if (T* t = ch->template getComponentInChildren<T>(includeInactive)) return t;
    return nullptr;
  }
  /// Every component of type T on this node and below, depth first.
  template <class T>
  std::vector<T*> getComponentsInChildren(bool includeInactive = false) const {
    std::vector<T*> out;
    collectInChildren<T>(out, includeInactive);
    return out;
  }
  /// The first component of type T on this node or above it.
  template <class T>
  T* getComponentInParent() const {
    for (const SceneNode* n = this; n; n = n->parent_)
      if (T* t = n->getComponent<T>()) return t;
    return nullptr;
  }
  /// The components, in the order added.
  const std::vector<std::unique_ptr<SceneComponent>>& components() const { return components_; }
  /// The children, in order.
  const std::vector<std::unique_ptr<SceneNode>>& children() const { return children_; }

 protected:
  void teardown() override;

 private:
  friend class Scene;
  friend class SceneComponent;
  friend class Engine;
  SceneNode(Scene& scene, std::string name);

  void attach(std::unique_ptr<SceneComponent> component);
  static void setHooks(SceneComponent& c, std::uint8_t mask);
  void refreshActive(bool parentActive);
  std::unique_ptr<SceneNode> detachFromOwner();
  void adoptInto(SceneNode* parent, std::unique_ptr<SceneNode> self, int index);
  void moveToScene(Scene& scene);
  void touched() {
    ++transformEpoch_;
    if (moveReaders_ != 0 && moveLogIndex_ == kNotLogged) [[unlikely]]
      logMove();
  }
  void logMove();
  static std::vector<SceneNode*>& moveLog();
  template <class T>
  void collectInChildren(std::vector<T*>& out, bool includeInactive) const {
    if (!includeInactive && !activeInHierarchy_) return;
    for (T* t : getComponents<T>()) out.push_back(t);
    for (const auto& ch : children_) ch->template collectInChildren<T>(out, includeInactive);
  }

  // What transform reads and writes touch comes first, so that it shares a cache line with the
  // object header: walks over many nodes then load one line per node.
  SceneNode* parent_ = nullptr;
  static constexpr std::uint32_t kNotLogged = ~std::uint32_t{0};
  std::uint32_t moveLogIndex_ = kNotLogged;  // this node's entry in moveLog()
  Vec3 localPosition_{};
  Quat localRotation_{};
  Vec3 localScale_{1, 1, 1};
  int layer_ = 0;
  bool activeSelf_ = true;
  bool activeInHierarchy_ = true;
  std::string name_;
  std::string tag_ = "Untagged";
  Scene* scene_;
  std::vector<std::unique_ptr<SceneNode>> children_;
  std::vector<std::unique_ptr<SceneComponent>> components_;

  static inline std::uint64_t transformEpoch_ = 0;
  static inline int moveReaders_ = 0;
  static inline std::uint64_t moveLogClears_ = 0;
};

}  // namespace engine

// Components are complete wherever nodes are: their templates above need the full type.
#include "engine/scene/SceneComponent.h"
