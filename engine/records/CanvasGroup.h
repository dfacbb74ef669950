#pragma once
// A group setting for the UI below a node: alpha, and whether its buttons take input. Groups
// nest: the effective alpha is the product of the groups on the node and its ancestors, up to
// and including the first that ignores its parents.

#include "engine/scene/Reflection.h"
#include "engine/scene/SceneComponent.h"

namespace engine {

class CanvasGroup : public SceneComponent {
 public:
  float alpha = 1;             ///< 0..1
  bool interactable = true;    ///< buttons below take clicks
  bool blocksRaycasts = true;  ///< the UI below catches pointer rays
  bool ignoreParentGroups = false;

  /// Declares the fields a scene file sets, for loading, saving, cloning and validation.
  static void describe(TypeBuilder<CanvasGroup>& t);

  /// This group's alpha times that of the groups above it.
  float effectiveAlpha() const;
  /// The product of the alphas of the enabled groups on `node` and above it (1 without groups).
  static float alphaAt(const SceneNode& node);
  /// False when an enabled group on `node` or above it is not interactable.
  static bool interactableAt(const SceneNode& node);
  /// False when an enabled group on `node` or above it does not block raycasts.
  static bool blocksRaycastsAt(const SceneNode& node);
};

}  // namespace engine
