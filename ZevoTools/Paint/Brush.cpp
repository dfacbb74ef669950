/*
 * Stores a texture field as an asset path and loads it back, and lists the brush fields for
 * reflection. The Decal field is the one that goes through this texture codec.
 */
#include "ZevoTools/Paint/Brush.h"

namespace engine {

Json FieldCodec<std::shared_ptr<Texture2D>>::save(const std::shared_ptr<Texture2D>& v, SaveContext&) {
  // A texture without an asset path cannot be found again, so it is saved as null and comes back
  // as no texture.
  if (!v || v->assetPath().empty()) return nullptr;
  return v->assetPath();
}

void FieldCodec<std::shared_ptr<Texture2D>>::load(std::shared_ptr<Texture2D>& v, const Json& j, LoadContext& c) {
  if (j.is_null()) {
    v = nullptr;
    return;
  }
  AssetPath path;
  FieldCodec<AssetPath>::load(path, j, c);  // refuses paths that leave the assets folder
  if (path.empty()) {
    v = nullptr;
    return;
  }
  auto texture = Texture2D::load(path.path);
  // A path that is given but cannot be loaded is reported, unlike a null or empty one, which
  // simply means no texture.
  if (!texture) c.fail("the texture \"" + path.path + "\" cannot be loaded");
  v = std::move(texture);
}

}  // namespace engine

namespace ZevoTools::Paint {

void Brush::describe(engine::TypeBuilder<Brush>& t) {
  t.field("paintMode", &Brush::paintMode)
      .field("layerMask", &Brush::layerMask)
      .field("color", &Brush::color)
      .field("erase", &Brush::erase)
      .field("widthHeight", &Brush::widthHeight)
      .field("radius", &Brush::radius)
      .field("Decal", &Brush::Decal);
}

}  // namespace ZevoTools::Paint
