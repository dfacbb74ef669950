#include "ZevoTools/ShaderPool.h"

#include <string>
#include <vector>

namespace ZevoTools {
namespace {

void ensureShader(const char* name, std::vector<engine::ShaderProperty> properties) {
  if (engine::Shader::find(name) == nullptr) engine::Shader::registerShader(name, std::move(properties));
}

struct Pool {
  engine::Shader* dissolve;
  engine::Shader* fade;
  engine::Shader* normal;
  int dissolveId;
  int mainTex;
  int color;
};

const Pool& pool() {
  static const Pool p = [] {
    ShaderPool::RegisterToolkitShaders();
    return Pool{engine::Shader::find("Zevo/Dissolve"),    engine::Shader::find("Zevo/Transparent Texture"),
                engine::Shader::find("Zevo/Sample"),      engine::Shader::propertyToID("_Level"),
                engine::Shader::propertyToID("_MainTex"), engine::Shader::propertyToID("_Color")};
  }();
  return p;
}

}  // namespace

void ShaderPool::RegisterToolkitShaders() {
  using engine::ShaderProperty;
  ensureShader("Zevo/Dissolve", {ShaderProperty::textureProperty("_MainTex"),
                                 ShaderProperty::colorProperty("_Color", engine::Rgba::white()),
                                 ShaderProperty::floatProperty("_Level", 0.0f)});
  ensureShader("Zevo/Transparent Texture", {ShaderProperty::textureProperty("_MainTex"),
                                            ShaderProperty::colorProperty("_Color", engine::Rgba::white())});
  ensureShader("Zevo/Sample", {ShaderProperty::textureProperty("_MainTex"),
                               ShaderProperty::colorProperty("_Color", engine::Rgba::white())});
}

engine::Shader* ShaderPool::DissolveShader() { return pool().dissolve; }
engine::Shader* ShaderPool::FadeShader() { return pool().fade; }
engine::Shader* ShaderPool::NormalShader() { return pool().normal; }
int ShaderPool::DissolveId() { return pool().dissolveId; }
int ShaderPool::_MainTex() { return pool().mainTex; }
int ShaderPool::Color() { return pool().color; }

}  // namespace ZevoTools
