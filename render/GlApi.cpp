#include "render/GlApi.h"

#include <stdexcept>

namespace render::gl {

#define SKYFIST_GL_DEFINE(ret, name, params) ret(GL_APIENTRY* name) params = nullptr;
SKYFIST_GL_FUNCTIONS(SKYFIST_GL_DEFINE)
#undef SKYFIST_GL_DEFINE

bool load(ProcLoader loader, std::string& missing) {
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

GLuint compile(GLenum type, const char* source, const char* name) {
  GLuint shader = CreateShader(type);
  ShaderSource(shader, 1, &source, nullptr);
  CompileShader(shader);
  GLint ok = 0;
  GetShaderiv(shader, GL_COMPILE_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    GetShaderInfoLog(shader, sizeof log, nullptr, log);
    DeleteShader(shader);
    throw std::runtime_error(std::string("shader '") + name +
                             (type == GL_VERTEX_SHADER ? "' (vertex)" : "' (fragment)") + " does not compile: " + log);
  }
  return shader;
}

}  // namespace

GLuint buildProgram(const char* vertexSource, const char* fragmentSource, const char* name) {
  GLuint vs = compile(GL_VERTEX_SHADER, vertexSource, name);
  GLuint fs = 0;
  try {
    fs = compile(GL_FRAGMENT_SHADER, fragmentSource, name);
  } catch (...) {
    DeleteShader(vs);
    throw;
  }
  GLuint program = CreateProgram();
  AttachShader(program, vs);
  AttachShader(program, fs);
  LinkProgram(program);
  DeleteShader(vs);
  DeleteShader(fs);
  GLint ok = 0;
  GetProgramiv(program, GL_LINK_STATUS, &ok);
  if (!ok) {
    char log[2048] = {};
    GetProgramInfoLog(program, sizeof log, nullptr, log);
    DeleteProgram(program);
    throw std::runtime_error(std::string("shader '") + name + "' does not link: " + log);
  }
  return program;
}

}  // namespace render::gl
