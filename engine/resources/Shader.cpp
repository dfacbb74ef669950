/*
 * Keeps two tables that last for the whole run: shaders by name, and property names by their
 * hashed id. Registering a shader fills both, so an id can be turned back into a name later.
 * Lookups by name first make sure the built-in shader is registered.
 */
#include "engine/resources/Shader.h"

#include <unordered_map>

namespace engine {

namespace {
// Shaders are never unregistered, so the pointers find() hands out stay valid for the run.
std::unordered_map<std::string, std::unique_ptr<Shader>>& shaders() {
  static std::unordered_map<std::string, std::unique_ptr<Shader>> all;
  return all;
}

std::unordered_map<int, std::string>& propertyNames() {
  static std::unordered_map<int, std::string> names;
  return names;
}
}  // namespace

ShaderProperty ShaderProperty::colorProperty(std::string name, Rgba c) {
  ShaderProperty p;
  p.name = std::move(name);
  p.kind = Kind::Color;
  p.color = c;
  return p;
}

ShaderProperty ShaderProperty::floatProperty(std::string name, float v) {
  ShaderProperty p;
  p.name = std::move(name);
  p.kind = Kind::Float;
  p.value = v;
  return p;
}

ShaderProperty ShaderProperty::textureProperty(std::string name) {
  ShaderProperty p;
  p.name = std::move(name);
  p.kind = Kind::Texture;
  return p;
}

// Hashes each declared name and compares it with the id; if two names share a hash, the one
// declared first is returned.
const ShaderProperty* Shader::findProperty(int id) const {
  for (const auto& p : properties_)
    if (nameHash(p.name) == id) return &p;
  return nullptr;
}

Shader* Shader::find(std::string_view name) {
  standard();  // the built-in one exists before any lookup
  auto& all = shaders();
  auto it = all.find(std::string(name));
  return it == all.end() ? nullptr : it->second.get();
}

Shader& Shader::registerShader(std::string name, std::vector<ShaderProperty> properties) {
  auto& all = shaders();
  auto& slot = all[name];
  // An existing shader object is kept and only its properties change, so earlier Shader pointers
  // see the new list. Pointers from findProperty() into the old list do not survive this.
  if (!slot) slot = std::make_unique<Shader>(name);
  // Must run before the move below, which empties the list.
  for (const auto& p : properties) propertyToID(p.name);
  slot->properties_ = std::move(properties);
  return *slot;
}

Shader& Shader::standard() {
  static Shader& s = registerShader("Standard", {ShaderProperty::colorProperty("_Color", Rgba::white()),
                                                 ShaderProperty::textureProperty("_MainTex")});
  return s;
}

int Shader::propertyToID(std::string_view name) {
  const int id = nameHash(name);
  auto& names = propertyNames();
  // The first name seen for an id stays.
  if (names.find(id) == names.end()) names.emplace(id, std::string(name));
  return id;
}

std::string Shader::propertyName(int id) {
  auto& names = propertyNames();
  auto it = names.find(id);
  return it == names.end() ? std::string() : it->second;
}

}  // namespace engine
