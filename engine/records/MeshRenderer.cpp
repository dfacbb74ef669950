/*
 * Creates a renderer's material lazily and carries shared material references through loading and
 * cloning. The own copy is shown when it exists, else the shared one, which is built from the
 * authored fields while its slot is empty. The codec recovers shared ownership from the plain
 * object pointers its contexts hand back.
 */
#include "engine/records/MeshRenderer.h"

#include "engine/core/Log.h"

namespace engine {

void FieldCodec<std::shared_ptr<Material>>::load(std::shared_ptr<Material>& v, const Json& j, LoadContext& c) {
  if (j.is_null()) {
    v = nullptr;
    return;
  }
  auto* m = dynamic_cast<Material*>(c.resolve(j));
  // Joins the existing owners; null when the object is no Material or no shared_ptr owns it.
  std::shared_ptr<Material> shared = m ? m->weak_from_this().lock() : nullptr;
  if (!shared) c.fail("the reference does not point at a shared material");
  v = std::move(shared);
}

void FieldCodec<std::shared_ptr<Material>>::copy(const std::shared_ptr<Material>& from, std::shared_ptr<Material>& to,
                                                 CloneContext& c) {
  Object* o = c.remap(from.get());
  if (!o) {
    to = nullptr;
    return;
  }
  auto* m = dynamic_cast<Material*>(o);
  std::shared_ptr<Material> shared = m ? m->weak_from_this().lock() : nullptr;
  if (!shared) throw CloneRefused{};
  to = std::move(shared);
}

void MeshRenderer::describe(TypeBuilder<MeshRenderer>& t) {
  t.field("mesh", &MeshRenderer::mesh)
      .field("visible", &MeshRenderer::visible)
      .field("color", &MeshRenderer::authoredColor_)
      .field("texture", &MeshRenderer::authoredTexture_)
      .field("sharedMaterial", &MeshRenderer::shared_);
}

std::shared_ptr<Material> MeshRenderer::sharedMaterial() {
  if (!shared_) {
    shared_ = Material::create();
    shared_->setName(node().name());
    shared_->setColor(authoredColor_);
    if (!authoredTexture_.empty()) shared_->setMainTexture(Texture2D::load(authoredTexture_.path));
  }
  return shared_;
}

void MeshRenderer::setSharedMaterial(std::shared_ptr<Material> material) {
  // Null is accepted: the next access builds a new shared material from the authored fields.
  shared_ = std::move(material);
  own_.reset();
}

Material& MeshRenderer::material() {
  if (!own_) {
    // sharedMaterial() fills shared_ first, so the name read below has a material; "Wall" becomes
    // "Wall (Instance)".
    own_ = sharedMaterial()->clone();
    own_->setName(shared_->name() + " (Instance)");
  }
  return *own_;
}

std::shared_ptr<Material> MeshRenderer::shownMaterial() { return own_ ? own_ : sharedMaterial(); }

Rgba MeshRenderer::color() { return shownMaterial()->color(); }

}  // namespace engine
