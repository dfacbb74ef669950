/*
 * Defines the GL function pointers, fills them by name through the platform's loader, and builds
 * shader programs in two phases. load must succeed first, since the other functions call through
 * those pointers. startProgram issues the compiles and the link without asking for a result;
 * finishProgram asks, then returns the program or throws. A started program goes to either
 * finishProgram or dropProgram, not both, as each releases its shaders.
 */
#include "render/GlApi.h"

#include <stdexcept>

namespace render::gl {

#define SKYFIST_GL_DEFINE(ret, name, params) ret(GL_APIENTRY* name) params = nullptr;
SKYFIST_GL_FUNCTIONS(SKYFIST_GL_DEFINE)
#undef SKYFIST_GL_DEFINE

bool load(ProcLoader loader, std::string& missing) {
// The return leaves load itself: at the first missing name, earlier pointers are already set and
// later ones keep their previous value.
#define SKYFIST_GL_LOAD(ret, name, params)                               \
  name = reinterpret_cast<ret(GL_APIENTRY*) params>(loader("gl" #name)); \
  if (!name) {                                                           \
    missing = "gl" #name;                                                \
    return false;                                                        \
  }
  SKYFIST_GL_FUNCTIONS(SKYFIST_GL_LOAD)
#undef SKYFIST_GL_LOAD
  return true;
}

namespace {

GLuint startShader(GLenum type, const char* source) {
  GLuint shader = CreateShader(type);
  ShaderSource(shader, 1, &source, nullptr);
  CompileShader(shader);
  return shader;
}

// Throws with the driver's log if the shader did not compile.
void checkShader(GLuint shader, GLenum type, const char* name) {
  GLint ok = 0;
  GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (ok) return;
  char log[2048] = {};
  GetShaderInfoLog(shader, sizeof log, nullptr, log);
  throw std::runtime_error(std::string("shader '") + name + (type == GL_VERTEX_SHADER ? "' (vertex)" : "' (fragment)") +
                           " does not compile: " + log);
}

}  // namespace

PendingProgram startProgram(const char* vertexSource, const char* fragmentSource, const char* name) {
  PendingProgram p;
  // Only the pointer is kept, so the string must stay alive until finishProgram has read it for
  // its error text.
  p.name = name;
  p.vertex = startShader(GL_VERTEX_SHADER, vertexSource);
  p.fragment = startShader(GL_FRAGMENT_SHADER, fragmentSource);
  p.program = CreateProgram();
  AttachShader(p.program, p.vertex);
  AttachShader(p.program, p.fragment);
  LinkProgram(p.program);
  return p;
}

void dropProgram(const PendingProgram& p) {
  DeleteShader(p.vertex);
  DeleteShader(p.fragment);
  DeleteProgram(p.program);
}

GLuint finishProgram(const PendingProgram& p) {
  GLint ok = 0;
  GetProgramiv(p.program, GL_LINK_STATUS, &ok);
  if (!ok) {
    // A stage that did not compile says more than the link does.
    try {
      checkShader(p.vertex, GL_VERTEX_SHADER, p.name);
      checkShader(p.fragment, GL_FRAGMENT_SHADER, p.name);
    } catch (...) {
      dropProgram(p);
      throw;
    }
    // Reached when both stages compiled and only the link failed.
    char log[2048] = {};
    GetProgramInfoLog(p.program, sizeof log, nullptr, log);
    dropProgram(p);
    throw std::runtime_error(std::string("shader '") + p.name + "' does not link: " + log);
  }
  // The shaders are still attached, so GL just flags them here and frees them once the program is
  // deleted.
  DeleteShader(p.vertex);
  DeleteShader(p.fragment);
  return p.program;
}

}  // namespace render::gl
