/*
 * Keeps a tree of nodes whose transforms are stored relative to the parent, with world values
 * worked out on demand by walking up the parent chain. Each attached node is owned by one list,
 * its parent's children_ or the scene's roots_, and detachFromOwner() and adoptInto() move it
 * between lists. Whether a node is active in the hierarchy is cached, so setActive() and
 * setParent() push changes down through refreshActive(). Moved nodes are recorded as raw pointers
 * in one shared log, which must stay in step with each node's moveLogIndex_.
 */
#include "engine/scene/SceneNode.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

#include "engine/loop/Engine.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneComponent.h"

namespace engine {
namespace {

// A zero divisor gives 0 rather than infinity or NaN, so a node flattened on one axis still yields
// finite coordinates.
float safeDiv(float a, float b) { return b == 0 ? 0 : a / b; }

}  // namespace

SceneNode::SceneNode(Scene& scene, std::string name) : name_(std::move(name)), scene_(&scene) {}

SceneNode::~SceneNode() {
  // Normal destruction goes through teardown(); this covers owners dropping a whole tree.
  children_.clear();
  components_.clear();
  if (moveLogIndex_ != kNotLogged) moveLog()[moveLogIndex_] = nullptr;  // readers never see freed nodes
}

void SceneNode::setLayer(int layer) {
  if (layer < 0 || layer >= kLayerCount)
    throw std::out_of_range("layer " + std::to_string(layer) + " is outside 0..31");
  layer_ = layer;
  touched();
}

std::string SceneNode::path() const {
  std::string p = name_;
  // Ancestors are put in front one by one: "Hinge" becomes "Door/Hinge", with the root's name
  // first.
  for (const SceneNode* n = parent_; n; n = n->parent_) p = n->name_ + "/" + p;
  return p;
}

// --- activity -------------------------------------------------------------------------------------

void SceneNode::setActive(bool active) {
  if (activeSelf_ == active) return;
  activeSelf_ = active;
  // A root counts as having an active parent. Under an inactive parent only activeSelf_ changes,
  // and refreshActive() then finds nothing to announce.
  refreshActive(parent_ ? parent_->activeInHierarchy_ : true);
  touched();
}

void SceneNode::refreshActive(bool parentActive) {
  bool now = parentActive && activeSelf_;
  // Descendants depend on this node only through its effective state, so when that is unchanged
  // the whole subtree can be skipped.
  if (now == activeInHierarchy_) return;
  // Stored before the notifications, so callbacks and attach() already see the new state.
  activeInHierarchy_ = now;
  // Index loops: a notification may add components or children.
  for (std::size_t i = 0; i < components_.size(); ++i) {
    SceneComponent* c = components_[i].get();
    if (c->isDestroyed()) continue;
    if (now) c->becameActive();
    else c->becameInactive();
  }
  for (std::size_t i = 0; i < children_.size(); ++i) children_[i]->refreshActive(now);
}

// --- transform ----------------------------------------------------------------------------------

// Never destroyed: nodes and readers torn down during static destruction may still reach it.
std::vector<SceneNode*>& SceneNode::moveLog() {
  static auto* log = new std::vector<SceneNode*>();
  return *log;
}

void SceneNode::logMove() {
  std::vector<SceneNode*>& log = moveLog();
  // The slot is the log's size before the push. Call this only for a node not yet logged: the
  // destructor can null just the one slot remembered here.
  moveLogIndex_ = static_cast<std::uint32_t>(log.size());
  log.push_back(this);
}

void SceneNode::clearMovedNodes() {
  std::vector<SceneNode*>& log = moveLog();
  // Indices are reset before the log is emptied; a stale one would make the destructor write
  // outside it.
  for (SceneNode* n : log)
    if (n) n->moveLogIndex_ = kNotLogged;
  log.clear();
  ++moveLogClears_;
}

void SceneNode::removeMoveReader() {
  // Nobody left to read it: stop keeping it (a new reader starts from a full comparison).
  if (--moveReaders_ == 0) clearMovedNodes();
}

Vec3 SceneNode::position() const { return parent_ ? parent_->transformPoint(localPosition_) : localPosition_; }

void SceneNode::setPosition(Vec3 p) { setLocalPosition(parent_ ? parent_->inverseTransformPoint(p) : p); }

Quat SceneNode::rotation() const { return parent_ ? parent_->rotation() * localRotation_ : localRotation_; }

// World rotation is parent * local, so the local part is the parent's inverse times q, in that
// order.
void SceneNode::setRotation(Quat q) { setLocalRotation(parent_ ? parent_->rotation().inverse() * q : q); }

// Multiplies scales axis by axis and ignores rotations, so it is only approximate when rotated
// nodes sit under unevenly scaled ones.
Vec3 SceneNode::lossyScale() const {
  Vec3 s = localScale_;
  for (const SceneNode* n = parent_; n; n = n->parent_) s = scale(s, n->localScale_);
  return s;
}

// Scale, then rotate, then translate: with position x = 1, scale 2 and no rotation, local x = 3
// becomes 7 in the parent's space.
Vec3 SceneNode::transformPoint(Vec3 local) const {
  Vec3 inParent = localPosition_ + localRotation_ * scale(localScale_, local);
  return parent_ ? parent_->transformPoint(inParent) : inParent;
}

// Undoes transformPoint() from the root down, each step reversed: 7 - 1 = 6, then 6 / 2 = 3.
Vec3 SceneNode::inverseTransformPoint(Vec3 world) const {
  Vec3 inParent = parent_ ? parent_->inverseTransformPoint(world) : world;
  Vec3 r = localRotation_.inverse() * (inParent - localPosition_);
  return Vec3{safeDiv(r.x, localScale_.x), safeDiv(r.y, localScale_.y), safeDiv(r.z, localScale_.z)};
}

void SceneNode::translate(Vec3 delta, Space space) {
  setPosition(position() + (space == Space::Self ? rotation() * delta : delta));
}

void SceneNode::rotate(Vec3 eulerDegrees, Space space) {
  Quat q = Quat::fromEuler(eulerDegrees);
  if (space == Space::Self) setLocalRotation(localRotation_ * q);
  else setRotation(q * rotation());
}

void SceneNode::lookAt(Vec3 worldTarget, Vec3 worldUp) {
  Vec3 d = worldTarget - position();
  // A target closer than about 1e-6 units gives no usable direction, so the rotation is left
  // alone.
  if (d.sqrMagnitude() < 1e-12f) return;
  setRotation(Quat::lookRotation(d, worldUp));
}

// --- hierarchy ----------------------------------------------------------------------------------

SceneNode& SceneNode::child(int index) const {
  if (index < 0 || index >= childCount())
    throw std::out_of_range("child index " + std::to_string(index) + " of '" + name_ + "' (" +
                            std::to_string(childCount()) + " children)");
  return *children_[static_cast<std::size_t>(index)];
}

int SceneNode::siblingIndex() const {
  const auto& list = parent_ ? parent_->children_ : scene_->roots_;
  for (std::size_t i = 0; i < list.size(); ++i)
    if (list[i].get() == this) return static_cast<int>(i);
  return -1;
}

// The index applies to the list after this node is taken out: moving A to 1 in [A, B, C] gives [B,
// A, C]. A negative or too large index puts it last.
void SceneNode::setSiblingIndex(int index) {
  auto self = detachFromOwner();
  adoptInto(parent_, std::move(self), index);
}

// The walk starts at the node itself, so a node counts as its own child; setParent() relies on
// this to refuse self-parenting.
bool SceneNode::isChildOf(const SceneNode& ancestor) const {
  for (const SceneNode* n = this; n; n = n->parent_)
    if (n == &ancestor) return true;
  return false;
}

// Follows one name per level and takes the first live match without backtracking, so a later
// sibling of the same name is not tried. An empty path gives null.
SceneNode* SceneNode::findChild(std::string_view pathOrName) const {
  const SceneNode* at = this;
  while (!pathOrName.empty()) {
    auto slash = pathOrName.find('/');
    std::string_view part = pathOrName.substr(0, slash);
    const SceneNode* next = nullptr;
    for (const auto& c : at->children_)
      if (c->name_ == part && !c->isDestroyed()) {
        next = c.get();
        break;
      }
    if (!next) return nullptr;
    at = next;
    if (slash == std::string_view::npos) break;
    pathOrName.remove_prefix(slash + 1);
  }
  return at == this ? nullptr : const_cast<SceneNode*>(at);
}

SceneNode& SceneNode::root() {
  SceneNode* n = this;
  while (n->parent_) n = n->parent_;
  return *n;
}

std::unique_ptr<SceneNode> SceneNode::detachFromOwner() {
  // From the back: tearing a scene down removes its last node first, which keeps that linear.
  auto& list = parent_ ? parent_->children_ : scene_->roots_;
  for (auto it = list.end(); it != list.begin();) {
    --it;
    if (it->get() == this) {
      // Ownership is taken before the erase, which would otherwise destroy this node.
      std::unique_ptr<SceneNode> self = std::move(*it);
      list.erase(it);
      return self;
    }
  }
  throw std::logic_error("node '" + name_ + "' is not held by its owner");
}

void SceneNode::adoptInto(SceneNode* parent, std::unique_ptr<SceneNode> self, int index) {
  // A null parent means the roots of scene_, so a change of scene must be made before this call.
  auto& list = parent ? parent->children_ : scene_->roots_;
  std::size_t at = index < 0 || static_cast<std::size_t>(index) > list.size() ? list.size()
                                                                              : static_cast<std::size_t>(index);
  list.insert(list.begin() + static_cast<std::ptrdiff_t>(at), std::move(self));
  parent_ = parent;
  touched();
}

void SceneNode::moveToScene(Scene& scene) {
  scene_ = &scene;
  for (auto& c : children_) c->moveToScene(scene);
}

void SceneNode::setParent(SceneNode* parent, bool worldPositionStays) {
  if (parent == parent_) return;
  if (parent && parent->isChildOf(*this))
    throw std::invalid_argument("cannot make '" + name_ + "' a child of its own descendant");
  if (parent && parent->isDestroyed())
    throw MissingReferenceError("the new parent of '" + name_ + "' has been destroyed");
  // World values are read while the old parent chain is still in place.
  Vec3 wp = position();
  Quat wr = rotation();
  Vec3 ws = lossyScale();
  auto self = detachFromOwner();
  Scene* target = parent ? parent->scene_ : scene_;
  if (target != scene_) moveToScene(*target);
  adoptInto(parent, std::move(self), -1);
  if (worldPositionStays) {
    Vec3 ps = parent ? parent->lossyScale() : Vec3{1, 1, 1};
    // World scale 6 under a parent scale of 2 gives local 3; a zero parent axis gives 0.
    localScale_ = Vec3{safeDiv(ws.x, ps.x), safeDiv(ws.y, ps.y), safeDiv(ws.z, ps.z)};
    setRotation(wr);
    setPosition(wp);
  }
  // Comes last so that activity callbacks see the final parent and transform.
  refreshActive(parent ? parent->activeInHierarchy_ : true);
}

// --- components ---------------------------------------------------------------------------------

void SceneNode::setHooks(SceneComponent& c, std::uint8_t mask) { c.setHookMask(mask); }

SceneComponent& SceneNode::addComponent(std::unique_ptr<SceneComponent> component) {
  SceneComponent& ref = *component;
  attach(std::move(component));
  return ref;
}

void SceneNode::attach(std::unique_ptr<SceneComponent> component) {
  if (isDestroyed()) throw MissingReferenceError("cannot add a component to the destroyed node '" + name_ + "'");
  SceneComponent* c = component.get();
  // Set first, since both the engine and becameActive() are handed the component below.
  c->node_ = this;
  components_.push_back(std::move(component));
  if (Engine* e = Engine::tryCurrent()) e->componentAdded(*c);
  if (activeInHierarchy_ && !c->isDestroyed()) c->becameActive();
}

void SceneNode::teardown() {
  // Children first (deepest first), then this node's components, then the node itself.
  while (!children_.empty()) children_.back()->teardown();
  while (!components_.empty()) components_.back()->teardown();
  // Reached only when the children are gone; each child's teardown() removes it from children_
  // through detachFromOwner(), which is what ends that loop.
  Objects::markDestroyed(*this);
  auto self = detachFromOwner();
  // Gives up ownership of this node, so no member may be used afterwards.
  Objects::bury(std::move(self));
}

}  // namespace engine
