#pragma once
// A loaded scene: the nodes it owns. The engine keeps the active scene and a persistent scene
// whose nodes survive scene loads.

#include <filesystem>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/scene/SceneNode.h"

namespace engine {

class Scene {
 public:
  /// An empty scene; buildIndex -1 for one that is not in the build list.
  Scene(std::string name, int buildIndex);
  /// Destroys every node left.
  ~Scene();
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;

  /// The scene's name.
  const std::string& name() const { return name_; }
  int buildIndex() const { return buildIndex_; }  ///< -1 for scenes not in the build list
  /// The file it was loaded from, empty for a scene built in code.
  const std::filesystem::path& file() const { return file_; }
  /// Notes the file the scene came from.
  void setFile(std::filesystem::path file) { file_ = std::move(file); }

  /// Creates a node, under `parent` (which must belong to this scene) or at the root.
  SceneNode& createNode(std::string name, SceneNode* parent = nullptr);
  /// The root nodes, in sibling order.
  const std::vector<std::unique_ptr<SceneNode>>& roots() const { return roots_; }
  /// The number of root nodes.
  int rootCount() const { return static_cast<int>(roots_.size()); }

  /// The first active node with this name (or "a/b" path from a root), depth first.
  SceneNode* findActive(std::string_view nameOrPath) const;
  /// The first node with this name, active or not.
  SceneNode* findAny(std::string_view name) const;

  /// Visits every node depth first, in child order (including inactive ones).
  template <class F>
  void forEachNode(F&& visit) const {
    for (const auto& r : roots_) visitTree(*r, visit);
  }
  /// First component of type T in the scene, depth first.
  template <class T>
  T* findFirstObjectOfType(bool includeInactive = false) const {
    T* found = nullptr;
    forEachNode([&](SceneNode& n) {
      if (!found && (includeInactive || n.activeInHierarchy())) found = n.getComponent<T>();
    });
    return found;
  }
  /// Every component of type T in the scene, in node order.
  template <class T>
  std::vector<T*> findObjectsOfType(bool includeInactive = false) const {
    std::vector<T*> out;
    forEachNode([&](SceneNode& n) {
      if (includeInactive || n.activeInHierarchy())
        for (T* t : n.getComponents<T>()) out.push_back(t);
    });
    return out;
  }
  /// Nodes in the scene, children included.
  int nodeCount() const;

  /// Destroys every node of the scene now (used when the scene is unloaded).
  void destroyAll();

 private:
  friend class SceneNode;
  template <class F>
  static void visitTree(SceneNode& n, F& visit) {
    visit(n);
    for (int i = 0; i < n.childCount(); ++i) visitTree(n.child(i), visit);
  }

  std::string name_;
  int buildIndex_;
  std::filesystem::path file_;
  std::vector<std::unique_ptr<SceneNode>> roots_;
};

}  // namespace engine
