#pragma once
// A UI button: a screen rectangle of `size` pixels centred on its node's screen position (as
// TextLabel, the node's world x, y), and an onClick event wired in the scene file or by code.
// A button takes a click when it is active and enabled, interactable, and no canvas group above
// it turns interaction off.

#include "engine/math/Vec.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/SceneComponent.h"
#include "engine/scene/WiredEvent.h"

namespace engine {

class Scene;

class UiButton : public SceneComponent {
 public:
  WiredEvent onClick;
  bool interactable = true;
  Vec2 size{320, 120};  ///< pixels, scaled by the node's world scale

  /// Declares the fields a scene file sets, for loading, saving, cloning and validation.
  static void describe(TypeBuilder<UiButton>& t);

  /// Invokes onClick when the button takes clicks (see above); returns whether it did.
  bool click();
  /// True when the button takes clicks now.
  bool acceptsClicks() const;
  /// True when the screen point (pixels) lies inside the button's rectangle.
  bool contains(Vec2 screenPoint) const;
  /// The button that takes clicks at a screen point in `scene`: of several, the last in depth-
  /// first order (drawn on top). Null when none.
  static UiButton* buttonAt(const Scene& scene, Vec2 screenPoint);
};

}  // namespace engine
