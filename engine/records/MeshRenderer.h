#pragma once
// What a node shows: a built-in mesh and a material.
//
// sharedMaterial may be shared by many renderers; material() gives this renderer its own copy,
// made from the shared one on first access, and from then on the renderer shows that copy (the
// shared material is left as it was). When no shared material was given, the first access makes
// one from the authored fields "color" and "texture" (the scene file's view of the material).

#include <memory>
#include "engine/core/EnumRange.h"

#include "engine/math/Color.h"
#include "engine/resources/Material.h"
#include "engine/scene/Reflection.h"
#include "engine/scene/SceneComponent.h"

namespace engine {

enum class MeshShape { Box, Sphere, Capsule, Cylinder, Plane, Quad, None };
template <>
struct EnumRange<MeshShape> : EnumValues<0, 6> {};

/// A shared material in a scene file: written as a reference to the live material when cloning
/// (clones share it), as null in saved files (the authored fields describe it there).
template <>
struct FieldCodec<std::shared_ptr<Material>> {
  /// The value as scene-file JSON.
  static Json save(const std::shared_ptr<Material>& v, SaveContext& c) { return c.refTo(v.get()); }
  /// Reads the value from scene-file JSON; a wrong value is a SceneFileError naming its place.
  static void load(std::shared_ptr<Material>& v, const Json& j, LoadContext& c);
  /// Points the copy at the material's copy inside the cloned part, the same material outside it.
  static void copy(const std::shared_ptr<Material>& from, std::shared_ptr<Material>& to, CloneContext& c);
};

class MeshRenderer : public SceneComponent {
 public:
  MeshShape mesh = MeshShape::Box;
  bool visible = true;  ///< drawn at all (besides the component's enabled flag)

  /// Declares the fields a scene file sets, for loading, saving, cloning and validation.
  static void describe(TypeBuilder<MeshRenderer>& t);

  /// The material shared with other renderers (made from the authored fields when none is set).
  std::shared_ptr<Material> sharedMaterial();
  /// Sets the shared material and drops this renderer's own copy.
  void setSharedMaterial(std::shared_ptr<Material> material);
  /// This renderer's own material, copied from the shared one on first access.
  Material& material();
  /// True once material() made this renderer's own copy.
  bool hasOwnMaterial() const { return static_cast<bool>(own_); }
  /// The material shown: the own copy when there is one, else the shared one.
  std::shared_ptr<Material> shownMaterial();

  /// The shown material's main colour.
  Rgba color();
  /// Sets the main colour of this renderer's own material.
  void setColor(Rgba color) { material().setColor(color); }

 private:
  Rgba authoredColor_ = Rgba::white();
  AssetPath authoredTexture_;
  std::shared_ptr<Material> shared_;
  std::shared_ptr<Material> own_;
};

}  // namespace engine
