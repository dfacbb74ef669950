#pragma once
// Shaders by name. A shader here is what a material needs to know about it: its name and the
// properties it declares with their defaults; the renderer maps the names to real programs.
// Names are registered once (the engine registers "Standard"; a renderer or the program adds its
// own) and live for the whole run. Property ids are nameHash() of the property name.

#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "engine/math/Color.h"
#include "engine/math/Vec.h"
#include "engine/resources/NameHash.h"

namespace engine {

/// A property a shader declares, with its default value.
struct ShaderProperty {
  enum class Kind { Color, Float, Vector, Texture };
  std::string name;
  Kind kind = Kind::Float;
  Rgba color = Rgba::white();  ///< Color default
  float value = 0;             ///< Float default
  Vec4 vector{};               ///< Vector default

  static ShaderProperty colorProperty(std::string name, Rgba c);   ///< a Color property
  static ShaderProperty floatProperty(std::string name, float v);  ///< a Float property
  static ShaderProperty textureProperty(std::string name);         ///< a Texture property (none)
};

class Shader {
 public:
  /// The shader's name, as looked up by name.
  const std::string& name() const { return name_; }
  /// The properties it declares, with their defaults.
  const std::vector<ShaderProperty>& properties() const { return properties_; }
  /// The declared property with this id, or null.
  const ShaderProperty* findProperty(int id) const;

  /// The registered shader with this name, or null.
  static Shader* find(std::string_view name);
  /// Registers a shader (or replaces the declared properties of one with the same name) and
  /// returns it. The pointer stays valid for the whole run.
  static Shader& registerShader(std::string name, std::vector<ShaderProperty> properties = {});
  /// The built-in default shader "Standard" (_Color white, _MainTex).
  static Shader& standard();
  /// The stable id of a property name (nameHash); the name is remembered for id -> name.
  static int propertyToID(std::string_view name);
  /// The name behind a property id seen by propertyToID or declared by a shader; empty if unknown.
  static std::string propertyName(int id);

  /// A shader of that name with no properties.
  explicit Shader(std::string name) : name_(std::move(name)) {}

 private:
  std::string name_;
  std::vector<ShaderProperty> properties_;
};

}  // namespace engine
