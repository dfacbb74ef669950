#pragma once
// The camera component and the screen it draws to.
//
// A camera looks along its node's forward (+z local), y up, left-handed like the node's Euler
// rule. Screen points are pixels with (Screen::left(), Screen::bottom()) at the bottom-left corner; x grows to the camera's
// right and y upwards. Viewport points are the same over 0..1. The z of a screen or viewport point
// is the depth along the camera's forward, in world units. The node's scale is ignored.
//
// Nothing here draws: a renderer reads the matrices and calls Screen::setSize.

#include "engine/math/Color.h"
#include "engine/math/Mat4.h"
#include "engine/math/Ray.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/SceneComponent.h"

namespace engine {

/// The screen in screen points: width x height pixels whose bottom-left corner is (left, bottom),
/// normally (0, 0). Portrait 1080 x 1920 until a renderer sets it. A screen laid out around a
/// reference layout (render/ScreenSpace.h) may start left of or below 0, so that the layout's
/// points keep their place on it.
class Screen {
 public:
  static int width();                          ///< pixels
  static int height();                         ///< pixels
  static int left();                           ///< the left edge's x
  static int bottom();                         ///< the bottom edge's y
  static void setSize(int width, int height);  ///< corner at (0, 0); sizes below 1 are raised to 1
  /// The screen's corner and size; sizes below 1 are raised to 1.
  static void setArea(int left, int bottom, int width, int height);
  static void resetSize();  ///< back to the default 1080 x 1920 at (0, 0)
  /// True for a point on the screen: left <= x < left + width, bottom <= y < bottom + height.
  static bool contains(Vec2 point);
};

class Camera : public SceneComponent {
 public:
  float fieldOfView = 60;  ///< vertical, degrees (perspective)
  float nearClipPlane = 0.3f;
  float farClipPlane = 1000;
  bool orthographic = false;
  float orthographicSize = 5;  ///< half of the visible height in world units (orthographic)
  Rgba backgroundColor{0.19f, 0.3f, 0.47f, 1};
  float depth = 0;  ///< draw order among cameras, lower first

  /// Declares the fields a scene file sets, for loading, saving, cloning and validation.
  static void describe(TypeBuilder<Camera>& t);

  /// The first enabled camera on an active node tagged "MainCamera" in the running engine's
  /// active scene, then its persistent scene; null when none (or no engine runs).
  static Camera* main();

  float aspect() const;     ///< Screen width / height
  int pixelWidth() const;   ///< Screen::width()
  int pixelHeight() const;  ///< Screen::height()

  // --- matrices -------------------------------------------------------------------------------
  Mat4 worldToCameraMatrix() const;  ///< world -> view space (+z forward)
  Mat4 cameraToWorldMatrix() const;  ///< view space -> world
  Mat4 projectionMatrix() const;     ///< view -> clip space (see Mat4.h)

  // --- screen and viewport --------------------------------------------------------------------
  /// The ray from the near plane through a screen point (its z is ignored).
  Ray screenPointToRay(Vec3 screenPoint) const;
  /// The ray from the near plane through a viewport point (its z is ignored).
  Ray viewportPointToRay(Vec3 viewportPoint) const;
  /// World point -> (x, y pixels, z depth along forward). Points behind the camera get a negative
  /// z (and, in perspective, mirrored x and y); a point in the camera's plane gives infinities.
  Vec3 worldToScreenPoint(Vec3 world) const;
  /// World point -> (x, y over 0..1, z depth).
  Vec3 worldToViewportPoint(Vec3 world) const;
  /// (x, y pixels, z depth along forward) -> world point.
  Vec3 screenToWorldPoint(Vec3 screenWithDepth) const;
  /// (x, y over 0..1, z depth) -> world point.
  Vec3 viewportToWorldPoint(Vec3 viewportWithDepth) const;
  Vec3 screenToViewportPoint(Vec3 screen) const;    ///< pixels -> 0..1, z kept
  Vec3 viewportToScreenPoint(Vec3 viewport) const;  ///< 0..1 -> pixels, z kept

 private:
  // View-space offset of the point at depth 1 through viewport (vx, vy) (perspective), or the
  // offset at any depth (orthographic).
  Vec3 viewOffset(float vx, float vy) const;
};

}  // namespace engine
