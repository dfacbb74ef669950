#pragma once
// Painting at a raycast hit: the hit is resolved to a pixel of the working texture of the
// ZevoMaterial that was hit, then a circle, a square or a decal is painted or erased around it.
//
// The state below is the target of the latest operation and is shared by all callers; each
// operation overwrites it. A hit that cannot be resolved is reported and paints nothing.

#include <memory>

#include "ZevoTools/Paint/ZevoMaterial.h"
#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Vec.h"
#include "engine/physics/Physics.h"
#include "engine/resources/Shader.h"
#include "engine/resources/Texture2D.h"

namespace ZevoTools::Paint {

class Painter {
 public:
  /// The shader property identity of "_MainTex".
  static inline const int _MainTex = engine::Shader::propertyToID("_MainTex");

  // --- the target of the latest operation -----------------------------------------------------
  static inline engine::Ref<ZevoMaterial> zevoMaterial;        ///< found on the node hit last
  static inline std::shared_ptr<engine::Texture2D> texture2D;  ///< its working texture
  static inline engine::Vec2 pCoord{};                         ///< the hit's texture coordinate in pixels
  static inline int xStart = 0;                                ///< the centre pixel's x
  static inline int yStart = 0;                                ///< the centre pixel's y

  // --- operations -----------------------------------------------------------------------------
  /// Sets the pixels strictly inside the circle of `radius` around the hit pixel to `color`.
  static void PaitCircale(const engine::RaycastHit& hit, int radius, engine::Rgba color);
  /// Restores the circle from the material's original texture.
  static void EraseCircale(const engine::RaycastHit& hit, int radius);
  /// Gives the pixels inside the circle the colour of the same pixel of `afterTexture`.
  static void ReplaceCircale(const engine::RaycastHit& hit, int radius, const engine::Texture2D& afterTexture);
  /// Stamps `texture` centred on the hit pixel, leaving out its fully transparent black pixels.
  /// A null decal stamps nothing.
  static void PaintTexture(const engine::RaycastHit& hit, const engine::Texture2D* texture);
  /// Sets the square of side `widthHeight` around the hit pixel to `color`.
  static void PaitCube(const engine::RaycastHit& hit, int widthHeight, engine::Rgba color);
  /// Restores the square from the material's original texture.
  static void EraseCube(const engine::RaycastHit& hit, int widthHeight);

 private:
  /// Resolves the hit into the state above; false (and reported) when it cannot be painted.
  static bool CheckAndLoad(const engine::RaycastHit& hit);
  /// Uploads the current target and shows it.
  static void Apply();
};

}  // namespace ZevoTools::Paint
