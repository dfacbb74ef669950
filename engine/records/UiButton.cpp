/*
 * Decides which button a screen point hits and whether a button may fire. buttonAt() combines the
 * click conditions, the canvas groups' raycast setting and the rectangle test, while click()
 * checks only the click conditions before it invokes the event.
 */
#include "engine/records/UiButton.h"

#include <cmath>

#include "engine/records/CanvasGroup.h"
#include "engine/scene/Scene.h"

namespace engine {

void UiButton::describe(TypeBuilder<UiButton>& t) {
  t.field("onClick", &UiButton::onClick).field("interactable", &UiButton::interactable).field("size", &UiButton::size);
}

bool UiButton::acceptsClicks() const {
  return isActiveAndEnabled() && interactable && CanvasGroup::interactableAt(node());
}

bool UiButton::click() {
  if (!acceptsClicks()) return false;
  onClick.invoke();
  return true;
}

bool UiButton::contains(Vec2 p) const {
  const Vec3 c = node().position();
  const Vec3 s = node().lossyScale();
  // The absolute value keeps a mirrored (negative) scale usable; 320 by 120 at scale 0.5 gives
  // half sizes 80 and 30, edges included.
  const float halfW = std::abs(size.x * s.x) * 0.5f, halfH = std::abs(size.y * s.y) * 0.5f;
  return std::abs(p.x - c.x) <= halfW && std::abs(p.y - c.y) <= halfH;
}

UiButton* UiButton::buttonAt(const Scene& scene, Vec2 screenPoint) {
  UiButton* hit = nullptr;
  scene.forEachNode([&](SceneNode& n) {
    if (!n.activeInHierarchy()) return;
    // Straight over the components: asked on every tap, it must not build a list per node.
    for (const auto& component : n.components())
      if (auto* b = dynamic_cast<UiButton*>(component.get());
          b && !b->isDestroyed() && b->acceptsClicks() && CanvasGroup::blocksRaycastsAt(n) && b->contains(screenPoint))
        hit = b;
  });
  return hit;
}

}  // namespace engine
