/*
 * Records helper shapes instead of rendering them. Each draw call stores its geometry with the
 * colour set at that moment, so changing the colour later leaves earlier entries as they were.
 * drawScene empties the recorder, walks the active nodes and lets each live, enabled component
 * append through its hook.
 */
#include "engine/scene/Gizmos.h"

#include "engine/scene/Scene.h"
#include "engine/scene/SceneComponent.h"  // before Scene.h: SceneNode.h templates need it complete

namespace engine {

void Gizmos::drawLine(Vec3 from, Vec3 to) { lines_.push_back({from, to, color}); }
void Gizmos::drawRay(Vec3 from, Vec3 direction) { lines_.push_back({from, from + direction, color}); }
void Gizmos::drawWireSphere(Vec3 c, float r) {
  shapes_.push_back({ShapeKind::WireSphere, c, Vec3::one() * (2 * r), r, color});
}
void Gizmos::drawSphere(Vec3 c, float r) { shapes_.push_back({ShapeKind::Sphere, c, Vec3::one() * (2 * r), r, color}); }
void Gizmos::drawWireCube(Vec3 c, Vec3 size) { shapes_.push_back({ShapeKind::WireCube, c, size, 0, color}); }
void Gizmos::drawCube(Vec3 c, Vec3 size) { shapes_.push_back({ShapeKind::Cube, c, size, 0, color}); }

void Gizmos::clear() {
  lines_.clear();
  shapes_.clear();
  color = Rgba::white();
}

void Gizmos::drawScene(const Scene& scene) {
  clear();
  scene.forEachNode([&](SceneNode& n) {
    if (!n.activeInHierarchy()) return;
    // By index: a gizmo hook that adds a component must not invalidate the walk.
    for (std::size_t i = 0; i < n.components().size(); ++i) {
      SceneComponent* c = n.components()[i].get();
      if (c->isDestroyed() || !c->enabled()) continue;
      // Set for each component, so that a colour chosen in one hook cannot leak into the next.
      color = Rgba::white();
      c->onDrawGizmos(*this);
    }
  });
  color = Rgba::white();
}

}  // namespace engine
