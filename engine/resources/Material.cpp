/*
 * Keeps a shader pointer and a flat list of property values shared by the typed getters and
 * setters. Reads go through find, a linear search by id; writes go through slot, which adds a
 * missing entry, sets its kind and bumps version_. Getters do not check the kind, so a float 2
 * read as a colour gives (2, 0, 0, 0).
 */
#include "engine/resources/Material.h"

namespace engine {

namespace {
Vec4 toVec4(Rgba c) { return {c.r, c.g, c.b, c.a}; }
Rgba toColor(Vec4 v) { return {v.x, v.y, v.z, v.w}; }
}  // namespace

Material::Material(Shader* shader) : shader_(shader ? shader : &Shader::standard()) { addDefaults(); }

std::shared_ptr<Material> Material::create(Shader* shader) { return std::make_shared<Material>(shader); }

std::shared_ptr<Material> Material::clone() const {
  auto copy = std::make_shared<Material>(shader_);
  copy->name_ = name_;
  // Replaces the defaults the constructor has just added, so changed and extra values carry over.
  // The copy keeps its own version_ count.
  copy->properties_ = properties_;
  return copy;
}

void Material::setShader(Shader* shader) {
  shader_ = shader ? shader : &Shader::standard();
  addDefaults();
  // Counted here as well, because addDefaults bumps nothing when the declared properties already
  // exist.
  ++version_;
}

void Material::addDefaults() {
  for (const auto& p : shader_->properties()) {
    const int id = Shader::propertyToID(p.name);
    // A value already held wins over the default, so a colour survives a switch to another shader
    // that declares the same name.
    if (find(id)) continue;
    Property& s = slot(id, p.kind);
    if (p.kind == ShaderProperty::Kind::Color) s.value = toVec4(p.color);
    if (p.kind == ShaderProperty::Kind::Float) s.value = Vec4{p.value, 0, 0, 0};
    if (p.kind == ShaderProperty::Kind::Vector) s.value = p.vector;
  }
}

const Material::Property* Material::find(int id) const {
  for (const auto& p : properties_)
    if (p.id == id) return &p;
  return nullptr;
}

// The returned reference points into properties_ and may dangle after the next insertion, so
// callers write through it at once. The version goes up even when the new value equals the old.
Material::Property& Material::slot(int id, ShaderProperty::Kind kind) {
  ++version_;
  for (auto& p : properties_)
    if (p.id == id) {
      p.kind = kind;  // a property keeps its id; the last kind written wins
      return p;
    }
  Property p;
  p.id = id;
  p.kind = kind;
  properties_.push_back(std::move(p));
  return properties_.back();
}

bool Material::hasProperty(int id) const { return find(id) != nullptr; }

Rgba Material::getColor(int id) const {
  const Property* p = find(id);
  return p ? toColor(p->value) : Rgba::clear();
}
void Material::setColor(int id, Rgba color) { slot(id, ShaderProperty::Kind::Color).value = toVec4(color); }

float Material::getFloat(int id) const {
  const Property* p = find(id);
  return p ? p->value.x : 0.0f;
}
void Material::setFloat(int id, float value) { slot(id, ShaderProperty::Kind::Float).value = Vec4{value, 0, 0, 0}; }

Vec4 Material::getVector(int id) const {
  const Property* p = find(id);
  return p ? p->value : Vec4{};
}
void Material::setVector(int id, Vec4 value) { slot(id, ShaderProperty::Kind::Vector).value = value; }

std::shared_ptr<Texture2D> Material::getTexture(int id) const {
  const Property* p = find(id);
  return p ? p->texture : nullptr;
}
void Material::setTexture(int id, std::shared_ptr<Texture2D> texture) {
  slot(id, ShaderProperty::Kind::Texture).texture = std::move(texture);
}

Vec2 Material::getTextureScale(int id) const {
  const Property* p = find(id);
  return p ? p->scale : Vec2{1, 1};
}
// Works before a texture is set: the new entry has a null texture, and a later setTexture keeps
// this scale.
void Material::setTextureScale(int id, Vec2 scale) { slot(id, ShaderProperty::Kind::Texture).scale = scale; }

Vec2 Material::getTextureOffset(int id) const {
  const Property* p = find(id);
  return p ? p->offset : Vec2{0, 0};
}
void Material::setTextureOffset(int id, Vec2 offset) { slot(id, ShaderProperty::Kind::Texture).offset = offset; }

}  // namespace engine
