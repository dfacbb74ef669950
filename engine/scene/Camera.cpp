/*
 * Turns positions between world, viewport and screen space for a camera, and holds the one screen
 * rectangle that every camera shares. Screen points are first brought to viewport 0..1 by removing
 * the screen's corner and dividing by its size, then viewOffset() spreads them over the view and
 * the node's rotation and position carry them into the world. Projecting a world point runs the
 * same steps backwards. Nothing is cached, so a change to the screen, the node or a camera field
 * shows in the next call.
 */
#include "engine/scene/Camera.h"

#include <algorithm>
#include <cmath>

#include "engine/loop/Engine.h"
#include "engine/math/Trig.h"

namespace engine {

namespace {
constexpr int kDefaultWidth = 1080;
constexpr int kDefaultHeight = 1920;
int screenWidth = kDefaultWidth;
int screenHeight = kDefaultHeight;
int screenLeft = 0;
int screenBottom = 0;
constexpr float kDegToRad = 0.017453292f;

// The first match in forEachNode's order wins; once found is set, the remaining visits return at
// once.
Camera* mainIn(const Scene& scene) {
  Camera* found = nullptr;
  scene.forEachNode([&](SceneNode& n) {
    if (found || !n.activeInHierarchy() || !n.compareTag("MainCamera")) return;
    // Straight over the components: asked for every frame, it must not build a list.
    for (const auto& component : n.components())
      if (auto* c = dynamic_cast<Camera*>(component.get()); c && !c->isDestroyed() && c->enabled()) {
        found = c;
        return;
      }
  });
  return found;
}
}  // namespace

int Screen::width() { return screenWidth; }
int Screen::height() { return screenHeight; }
int Screen::left() { return screenLeft; }
int Screen::bottom() { return screenBottom; }
void Screen::setSize(int width, int height) { setArea(0, 0, width, height); }
void Screen::setArea(int left, int bottom, int width, int height) {
  screenLeft = left;
  screenBottom = bottom;
  // At least 1, because aspect() and screenToViewportPoint() divide by these sizes.
  screenWidth = std::max(1, width);
  screenHeight = std::max(1, height);
}
void Screen::resetSize() { setArea(0, 0, kDefaultWidth, kDefaultHeight); }
bool Screen::contains(Vec2 p) {
  // The left and bottom edges count as inside, the right and top ones do not: at the default size
  // x = 1079.5 is on the screen and x = 1080 is off it.
  return p.x >= static_cast<float>(screenLeft) && p.y >= static_cast<float>(screenBottom) &&
         p.x < static_cast<float>(screenLeft + screenWidth) && p.y < static_cast<float>(screenBottom + screenHeight);
}

void Camera::describe(TypeBuilder<Camera>& t) {
  t.field("fieldOfView", &Camera::fieldOfView)
      .field("nearClipPlane", &Camera::nearClipPlane)
      .field("farClipPlane", &Camera::farClipPlane)
      .field("orthographic", &Camera::orthographic)
      .field("orthographicSize", &Camera::orthographicSize)
      .field("backgroundColor", &Camera::backgroundColor)
      .field("depth", &Camera::depth);
}

Camera* Camera::main() {
  Engine* eng = Engine::tryCurrent();
  if (!eng) return nullptr;
  if (Camera* c = mainIn(eng->activeScene())) return c;
  return mainIn(eng->persistentScene());
}

float Camera::aspect() const { return static_cast<float>(Screen::width()) / static_cast<float>(Screen::height()); }
int Camera::pixelWidth() const { return Screen::width(); }
int Camera::pixelHeight() const { return Screen::height(); }

// Unit scale keeps this the inverse of worldToCameraMatrix(), which leaves the node's scale out
// too.
Mat4 Camera::cameraToWorldMatrix() const { return Mat4::trs(node().position(), node().rotation(), Vec3::one()); }

Mat4 Camera::worldToCameraMatrix() const {
  // Inverse of a rotation and translation: R^-1 * T(-p), built directly rather than by inversion.
  const Quat inv = node().rotation().inverse();
  return Mat4::rotation(inv) * Mat4::translation(-node().position());
}

Mat4 Camera::projectionMatrix() const {
  return orthographic ? Mat4::orthographic(orthographicSize, aspect(), nearClipPlane, farClipPlane)
                      : Mat4::perspective(fieldOfView, aspect(), nearClipPlane, farClipPlane);
}

Vec3 Camera::viewOffset(float vx, float vy) const {
  // Viewport 0..1 becomes -1..1 about the view's centre: 0.5 gives 0 and 0.75 gives 0.5.
  const float nx = 2 * vx - 1, ny = 2 * vy - 1;
  const float halfH = orthographic ? orthographicSize : math::tan(fieldOfView * 0.5f * kDegToRad);
  return {nx * halfH * aspect(), ny * halfH, orthographic ? 0.0f : 1.0f};
}

Ray Camera::viewportPointToRay(Vec3 v) const {
  const Quat rot = node().rotation();
  const Vec3 pos = node().position();
  const Vec3 off = viewOffset(v.x, v.y);
  // Orthographic rays all run parallel to forward, so the viewport point moves only the origin.
  if (orthographic) return Ray(pos + rot * (off + Vec3{0, 0, nearClipPlane}), rot * Vec3::forward());
  // The offset has z = 1, so scaling it by nearClipPlane puts the origin on the near plane. Away
  // from the centre the direction handed to Ray is longer than 1.
  return Ray(pos + rot * (off * nearClipPlane), rot * off);
}

Ray Camera::screenPointToRay(Vec3 s) const { return viewportPointToRay(screenToViewportPoint(s)); }

Vec3 Camera::worldToViewportPoint(Vec3 world) const {
  const Vec3 local = node().rotation().inverse() * (world - node().position());
  const float halfH = orthographic ? orthographicSize : math::tan(fieldOfView * 0.5f * kDegToRad);
  // With a 60 degree view halfH is about 0.577, so at depth 10 the half height is 5.77 and a point
  // 5.77 above the axis gets viewport y = 1.
  const float scale = orthographic ? halfH : halfH * local.z;  // half extent of the view at that depth
  return {(local.x / (scale * aspect()) + 1) * 0.5f, (local.y / scale + 1) * 0.5f, local.z};
}

Vec3 Camera::worldToScreenPoint(Vec3 world) const { return viewportToScreenPoint(worldToViewportPoint(world)); }

Vec3 Camera::viewportToWorldPoint(Vec3 v) const {
  Vec3 off = viewOffset(v.x, v.y);
  // Must stay the reverse of worldToViewportPoint(): a perspective offset grows with depth, an
  // orthographic one does not.
  const Vec3 local = orthographic ? Vec3{off.x, off.y, v.z} : off * v.z;
  return node().position() + node().rotation() * local;
}

Vec3 Camera::screenToWorldPoint(Vec3 s) const { return viewportToWorldPoint(screenToViewportPoint(s)); }

namespace {
// v moved by a screen edge; exactly v at an edge of 0 (no sign of zero changes).
float shifted(float v, int by) { return by == 0 ? v : v + static_cast<float>(by); }
}  // namespace

Vec3 Camera::screenToViewportPoint(Vec3 s) const {
  // The corner comes off before the division: with left = -100 and width 1000, x = 400 gives 500 /
  // 1000 = 0.5.
  return {shifted(s.x, -Screen::left()) / static_cast<float>(Screen::width()),
          shifted(s.y, -Screen::bottom()) / static_cast<float>(Screen::height()), s.z};
}

Vec3 Camera::viewportToScreenPoint(Vec3 v) const {
  // Reverse order of screenToViewportPoint(), scaling before the corner is added: 0.5 * 1000 - 100
  // = 400.
  return {shifted(v.x * static_cast<float>(Screen::width()), Screen::left()),
          shifted(v.y * static_cast<float>(Screen::height()), Screen::bottom()), v.z};
}

}  // namespace engine
