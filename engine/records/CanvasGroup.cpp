#include "engine/records/CanvasGroup.h"

namespace engine {

void CanvasGroup::describe(TypeBuilder<CanvasGroup>& t) {
  t.field("alpha", &CanvasGroup::alpha)
      .field("interactable", &CanvasGroup::interactable)
      .field("blocksRaycasts", &CanvasGroup::blocksRaycasts)
      .field("ignoreParentGroups", &CanvasGroup::ignoreParentGroups);
}

namespace {
// Visits the enabled groups that act on `node`: those on it, then on each ancestor, stopping
// after the node whose group ignores its parents. `visit` returns false to stop early.
template <class F>
void forEachGroup(const SceneNode& node, F&& visit) {
  for (const SceneNode* n = &node; n; n = n->parent()) {
    bool stop = false;
    for (CanvasGroup* g : n->getComponents<CanvasGroup>()) {
      if (!g->enabled()) continue;
      if (!visit(*g)) return;
      stop = stop || g->ignoreParentGroups;
    }
    if (stop) return;
  }
}
}  // namespace

float CanvasGroup::effectiveAlpha() const {
  if (ignoreParentGroups || !node().parent()) return alpha;
  return alpha * alphaAt(*node().parent());
}

float CanvasGroup::alphaAt(const SceneNode& node) {
  float a = 1;
  forEachGroup(node, [&](const CanvasGroup& g) {
    a *= g.alpha;
    return true;
  });
  return a;
}

bool CanvasGroup::interactableAt(const SceneNode& node) {
  bool ok = true;
  forEachGroup(node, [&](const CanvasGroup& g) { return ok = g.interactable; });
  return ok;
}

bool CanvasGroup::blocksRaycastsAt(const SceneNode& node) {
  bool ok = true;
  forEachGroup(node, [&](const CanvasGroup& g) { return ok = g.blocksRaycasts; });
  return ok;
}

}  // namespace engine
