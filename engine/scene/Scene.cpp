/*
 * Builds, searches and tears down a tree of nodes. The scene owns its root nodes through roots_,
 * while each other node is owned by its parent's children_. Lookups and counts walk that tree from
 * the roots in order, and the destructor empties it through destroyAll().
 */
#include "engine/scene/Scene.h"

#include <stdexcept>

#include "engine/scene/SceneComponent.h"

namespace engine {

Scene::Scene(std::string name, int buildIndex) : name_(std::move(name)), buildIndex_(buildIndex) {}

Scene::~Scene() { destroyAll(); }

SceneNode& Scene::createNode(std::string name, SceneNode* parent) {
  // Checked before anything is made, so a refused call leaves the scene unchanged.
  if (parent && parent->scene_ != this)
    throw std::invalid_argument("the parent of a new node must belong to its scene");
  std::unique_ptr<SceneNode> node(new SceneNode(*this, std::move(name)));
  SceneNode& ref = *node;
  if (parent) {
    ref.activeInHierarchy_ = parent->activeInHierarchy_;
    ref.parent_ = parent;
    parent->children_.push_back(std::move(node));
  } else {
    roots_.push_back(std::move(node));
  }
  SceneNode::transformEpoch_++;
  return ref;
}

namespace {

// Splits off the text before the first slash: "a/b/c" looks for a root "a", then asks it for
// "b/c". A root that matches but lacks the rest does not end the search, since root names may
// repeat.
SceneNode* findByPath(const std::vector<std::unique_ptr<SceneNode>>& roots, std::string_view path) {
  auto slash = path.find('/');
  std::string_view first = path.substr(0, slash);
  for (const auto& r : roots) {
    if (r->name() != first) continue;
    if (slash == std::string_view::npos) return r.get();
    if (SceneNode* n = r->findChild(path.substr(slash + 1))) return n;
  }
  return nullptr;
}

// With activeOnly, an inactive node cuts off its whole subtree.
SceneNode* findInTree(SceneNode& n, std::string_view name, bool activeOnly) {
  if (activeOnly && !n.activeInHierarchy()) return nullptr;
  if (n.name() == name) return &n;
  for (int i = 0; i < n.childCount(); ++i)
    if (SceneNode* f = findInTree(n.child(i), name, activeOnly)) return f;
  return nullptr;
}

}  // namespace

SceneNode* Scene::findActive(std::string_view nameOrPath) const {
  if (nameOrPath.find('/') != std::string_view::npos) {
    SceneNode* n = findByPath(roots_, nameOrPath);
    return n && n->activeInHierarchy() ? n : nullptr;
  }
  for (const auto& r : roots_)
    if (SceneNode* n = findInTree(*r, nameOrPath, true)) return n;
  return nullptr;
}

SceneNode* Scene::findAny(std::string_view name) const {
  for (const auto& r : roots_)
    if (SceneNode* n = findInTree(*r, name, false)) return n;
  return nullptr;
}

int Scene::nodeCount() const {
  int count = 0;
  forEachNode([&](SceneNode&) { ++count; });
  return count;
}

// Relies on teardown() taking the node out of roots_; rereading the list each pass also catches
// roots added meanwhile.
void Scene::destroyAll() {
  while (!roots_.empty()) roots_.back()->teardown();
}

}  // namespace engine
