#pragma once
// The toolkit's three shaders, looked up by name, and the ids of three shader properties. All
// are found together on the first read and kept for the whole run.
//
// The shaders are the toolkit's own: "Zevo/Dissolve" (a float "_Level" dissolves it),
// "Zevo/Transparent Texture" (the alpha of "_Color" sets the transparency) and "Zevo/Sample" (plain
// textured). The first read registers whichever of them nobody has registered yet, so the lookups
// succeed; one a renderer registered first is kept as it is.

#include "engine/resources/Shader.h"

namespace ZevoTools {

class ShaderPool {
 public:
  ShaderPool() = delete;

  static engine::Shader* DissolveShader();  ///< "Zevo/Dissolve"
  static engine::Shader* FadeShader();      ///< "Zevo/Transparent Texture"
  static engine::Shader* NormalShader();    ///< "Zevo/Sample"
  static int DissolveId();                  ///< id of "_Level"
  static int _MainTex();                    ///< id of "_MainTex"
  static int Color();                       ///< id of "_Color"

  /// Registers the three shaders that are not registered yet (idempotent).
  static void RegisterToolkitShaders();
};

}  // namespace ZevoTools
