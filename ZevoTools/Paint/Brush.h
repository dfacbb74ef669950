#pragma once
// What the raycast painter paints: the shape, its colour and size, and the decal stamped in
// texture mode.

#include <cstdint>
#include <memory>

#include "engine/core/EnumRange.h"
#include "engine/math/Color.h"
#include "engine/physics/Physics.h"
#include "engine/resources/Texture2D.h"
#include "engine/scene/Reflection.h"

namespace engine {

/// A texture field in a scene file: written as its asset path (null for textures made in code),
/// read by loading that asset.
template <>
struct FieldCodec<std::shared_ptr<Texture2D>> {
  /// The value as scene-file JSON.
  static Json save(const std::shared_ptr<Texture2D>& v, SaveContext&);
  /// Reads the value from scene-file JSON; a wrong value is a SceneFileError naming its place.
  static void load(std::shared_ptr<Texture2D>& v, const Json& j, LoadContext& c);
};

}  // namespace engine

namespace ZevoTools::Paint {

/// The shape a brush paints.
enum class PaintMode : std::int32_t {
  Circale = 0,  ///< a filled circle of Brush::radius
  Cube = 1,     ///< a filled square of Brush::widthHeight
  Texture = 2,  ///< the brush's decal
};

/// Brush settings, set in the scene as part of the RaycastPainter that holds them.
class Brush {
 public:
  PaintMode paintMode = PaintMode::Circale;
  engine::LayerMask layerMask = 0;           ///< carried along; the painter casts against the ground layer
  engine::Rgba color{0, 0, 0, 0};            ///< colour of circles and squares
  bool erase = false;                        ///< set: paint; clear: erase (see RaycastPainter)
  int widthHeight = 0;                       ///< side of the square, in pixels
  int radius = 0;                            ///< radius of the circle, in pixels
  std::shared_ptr<engine::Texture2D> Decal;  ///< stamped in Texture mode

  /// Declares the fields a scene file sets, for loading, saving, cloning and validation.
  static void describe(engine::TypeBuilder<Brush>& t);
};

}  // namespace ZevoTools::Paint

template <>
struct engine::EnumRange<ZevoTools::Paint::PaintMode> : engine::EnumValues<0, 2> {};
