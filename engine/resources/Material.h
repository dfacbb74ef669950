#pragma once
// A material: a shader plus named property values (colours, floats, vectors, textures with
// their scale and offset). Properties are keyed by id (Shader::propertyToID); the name forms are
// shortcuts. A new material starts with the defaults its shader declares.
//
// Reading a property the material does not have gives a neutral value (clear colour, 0, no
// texture, scale (1, 1), offset (0, 0)); setting one adds it.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/core/Object.h"
#include "engine/math/Color.h"
#include "engine/math/Vec.h"
#include "engine/resources/Shader.h"
#include "engine/resources/Texture2D.h"

namespace engine {

class Material final : public Object, public std::enable_shared_from_this<Material> {
 public:
  /// A material with the given shader (null = Shader::standard()) and its declared defaults.
  explicit Material(Shader* shader = nullptr);
  /// The type name messages use.
  const char* typeName() const override { return "Material"; }
  /// "Material 'name'", for messages.
  std::string displayName() const override { return "Material '" + name_ + "'"; }

  static std::shared_ptr<Material> create(Shader* shader = nullptr);  ///< make_shared shortcut
  /// A new material with the same shader, name and property values (textures are shared).
  std::shared_ptr<Material> clone() const;

  /// The material's name.
  const std::string& name() const { return name_; }
  /// Renames the material.
  void setName(std::string name) { name_ = std::move(name); }
  /// The shader it draws with.
  Shader& shader() const { return *shader_; }
  /// Switches shader; existing values stay, defaults of newly declared properties are added.
  void setShader(Shader* shader);

  static constexpr int kColor = nameHash("_Color");      ///< id of "_Color"
  static constexpr int kMainTex = nameHash("_MainTex");  ///< id of "_MainTex"

  // --- by id ----------------------------------------------------------------------------------
  /// Whether the material holds a value for this property id.
  bool hasProperty(int id) const;
  /// A colour property; clear (0, 0, 0, 0) when the material lacks it.
  Rgba getColor(int id) const;
  /// Sets a colour property, adding it when missing.
  void setColor(int id, Rgba color);
  /// A float property; 0 when the material lacks it.
  float getFloat(int id) const;
  /// Sets a float property, adding it when missing.
  void setFloat(int id, float value);
  int getInt(int id) const { return static_cast<int>(getFloat(id)); }  ///< stored as a float
  /// Sets an int property (kept as a float).
  void setInt(int id, int value) { setFloat(id, static_cast<float>(value)); }
  /// A vector property; zero when the material lacks it.
  Vec4 getVector(int id) const;
  /// Sets a vector property, adding it when missing.
  void setVector(int id, Vec4 value);
  /// A texture property; null when the material lacks it.
  std::shared_ptr<Texture2D> getTexture(int id) const;
  /// Sets a texture property, adding it when missing.
  void setTexture(int id, std::shared_ptr<Texture2D> texture);
  /// A texture's tiling; (1, 1) when the material lacks it.
  Vec2 getTextureScale(int id) const;
  /// Sets a texture's tiling, adding the property when missing.
  void setTextureScale(int id, Vec2 scale);
  /// A texture's offset; (0, 0) when the material lacks it.
  Vec2 getTextureOffset(int id) const;
  /// Sets a texture's offset, adding the property when missing.
  void setTextureOffset(int id, Vec2 offset);

  // --- by name --------------------------------------------------------------------------------
  /// Whether the material holds a value for the named property.
  bool hasProperty(std::string_view name) const { return hasProperty(Shader::propertyToID(name)); }
  /// A colour property by name; clear when missing.
  Rgba getColor(std::string_view name) const { return getColor(Shader::propertyToID(name)); }
  /// Sets a colour property by name.
  void setColor(std::string_view name, Rgba c) { setColor(Shader::propertyToID(name), c); }
  /// A float property by name; 0 when missing.
  float getFloat(std::string_view name) const { return getFloat(Shader::propertyToID(name)); }
  /// Sets a float property by name.
  void setFloat(std::string_view name, float v) { setFloat(Shader::propertyToID(name), v); }
  /// A vector property by name; zero when missing.
  Vec4 getVector(std::string_view name) const { return getVector(Shader::propertyToID(name)); }
  /// Sets a vector property by name.
  void setVector(std::string_view name, Vec4 v) { setVector(Shader::propertyToID(name), v); }
  /// A texture property by name; null when missing.
  std::shared_ptr<Texture2D> getTexture(std::string_view name) const { return getTexture(Shader::propertyToID(name)); }
  /// Sets a texture property by name.
  void setTexture(std::string_view name, std::shared_ptr<Texture2D> t) {
    setTexture(Shader::propertyToID(name), std::move(t));
  }

  // --- main colour and texture ("_Color", "_MainTex") -----------------------------------------
  /// The main colour ("_Color").
  Rgba color() const { return getColor(kColor); }
  /// Sets the main colour ("_Color").
  void setColor(Rgba c) { setColor(kColor, c); }
  /// The main texture ("_MainTex").
  std::shared_ptr<Texture2D> mainTexture() const { return getTexture(kMainTex); }
  /// Sets the main texture ("_MainTex").
  void setMainTexture(std::shared_ptr<Texture2D> t) { setTexture(kMainTex, std::move(t)); }
  /// The main texture's tiling.
  Vec2 mainTextureScale() const { return getTextureScale(kMainTex); }
  /// Sets the main texture's tiling.
  void setMainTextureScale(Vec2 s) { setTextureScale(kMainTex, s); }
  /// The main texture's offset.
  Vec2 mainTextureOffset() const { return getTextureOffset(kMainTex); }
  /// Sets the main texture's offset.
  void setMainTextureOffset(Vec2 o) { setTextureOffset(kMainTex, o); }

  /// One stored property value.
  struct Property {
    int id = 0;
    ShaderProperty::Kind kind = ShaderProperty::Kind::Float;
    Vec4 value{};  ///< Color: r, g, b, a; Float: x; Vector: all four
    std::shared_ptr<Texture2D> texture;
    Vec2 scale{1, 1}, offset{0, 0};
  };
  const std::vector<Property>& properties() const { return properties_; }  ///< in insertion order
  /// Bumped on every change; a renderer can skip unchanged materials.
  std::uint64_t version() const { return version_; }

 private:
  const Property* find(int id) const;
  Property& slot(int id, ShaderProperty::Kind kind);
  void addDefaults();

  Shader* shader_;
  std::string name_;
  std::vector<Property> properties_;
  std::uint64_t version_ = 0;
};

}  // namespace engine
