#pragma once
// The OpenGL ES 3.0 entry points the renderer uses, loaded once a context is current through the
// loader the platform hands over (its GL library's "get proc address"). No GL library is linked:
// the context's driver provides every function.
//
// Call as gl::Clear(...), gl::DrawElementsInstanced(...): the names are the GL names without the
// "gl" prefix, in the namespace render::gl.

#define GL_GLES_PROTOTYPES 0
#include <GLES3/gl3.h>

#include <string>

namespace render::gl {

// X-macro: return type, name, parameter list.
#define SKYFIST_GL_FUNCTIONS(X)                                                                                        \
  X(void, ActiveTexture, (GLenum texture))                                                                             \
  X(void, AttachShader, (GLuint program, GLuint shader))                                                               \
  X(void, BindBuffer, (GLenum target, GLuint buffer))                                                                  \
  X(void, BindFramebuffer, (GLenum target, GLuint framebuffer))                                                        \
  X(void, BindTexture, (GLenum target, GLuint texture))                                                                \
  X(void, BindVertexArray, (GLuint array))                                                                             \
  X(void, BlendFuncSeparate, (GLenum sfactorRGB, GLenum dfactorRGB, GLenum sfactorAlpha, GLenum dfactorAlpha))         \
  X(void, BufferData, (GLenum target, GLsizeiptr size, const void* data, GLenum usage))                                \
  X(void, BufferSubData, (GLenum target, GLintptr offset, GLsizeiptr size, const void* data))                          \
  X(void, Clear, (GLbitfield mask))                                                                                    \
  X(void, ClearColor, (GLfloat r, GLfloat g, GLfloat b, GLfloat a))                                                    \
  X(void, CompileShader, (GLuint shader))                                                                              \
  X(GLuint, CreateProgram, (void))                                                                                     \
  X(GLuint, CreateShader, (GLenum type))                                                                               \
  X(void, CullFace, (GLenum mode))                                                                                     \
  X(void, DeleteBuffers, (GLsizei n, const GLuint* buffers))                                                           \
  X(void, DeleteProgram, (GLuint program))                                                                             \
  X(void, DeleteShader, (GLuint shader))                                                                               \
  X(void, DeleteTextures, (GLsizei n, const GLuint* textures))                                                         \
  X(void, DeleteVertexArrays, (GLsizei n, const GLuint* arrays))                                                       \
  X(void, DepthFunc, (GLenum func))                                                                                    \
  X(void, DepthMask, (GLboolean flag))                                                                                 \
  X(void, Disable, (GLenum cap))                                                                                       \
  X(void, DrawArrays, (GLenum mode, GLint first, GLsizei count))                                                       \
  X(void, DrawArraysInstanced, (GLenum mode, GLint first, GLsizei count, GLsizei instances))                           \
  X(void, DrawElementsInstanced, (GLenum mode, GLsizei count, GLenum type, const void* indices, GLsizei instances))    \
  X(void, Enable, (GLenum cap))                                                                                        \
  X(void, EnableVertexAttribArray, (GLuint index))                                                                     \
  X(void, Finish, (void))                                                                                              \
  X(void, FrontFace, (GLenum mode))                                                                                    \
  X(void, GenBuffers, (GLsizei n, GLuint * buffers))                                                                   \
  X(void, GenTextures, (GLsizei n, GLuint * textures))                                                                 \
  X(void, GenVertexArrays, (GLsizei n, GLuint * arrays))                                                               \
  X(GLenum, GetError, (void))                                                                                          \
  X(void, GetProgramInfoLog, (GLuint program, GLsizei bufSize, GLsizei * length, GLchar * infoLog))                    \
  X(void, GetProgramiv, (GLuint program, GLenum pname, GLint * params))                                                \
  X(void, GetShaderInfoLog, (GLuint shader, GLsizei bufSize, GLsizei * length, GLchar * infoLog))                      \
  X(void, GetShaderiv, (GLuint shader, GLenum pname, GLint * params))                                                  \
  X(const GLubyte*, GetString, (GLenum name))                                                                          \
  X(GLint, GetUniformLocation, (GLuint program, const GLchar* name))                                                   \
  X(void, LinkProgram, (GLuint program))                                                                               \
  X(void, PixelStorei, (GLenum pname, GLint param))                                                                    \
  X(void, ReadPixels, (GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type, void* pixels))              \
  X(void, ShaderSource, (GLuint shader, GLsizei count, const GLchar* const* string, const GLint* length))              \
  X(void, TexImage2D,                                                                                                  \
    (GLenum target, GLint level, GLint internalformat, GLsizei w, GLsizei h, GLint border, GLenum format, GLenum type, \
     const void* pixels))                                                                                              \
  X(void, TexParameteri, (GLenum target, GLenum pname, GLint param))                                                   \
  X(void, TexSubImage2D,                                                                                               \
    (GLenum target, GLint level, GLint x, GLint y, GLsizei w, GLsizei h, GLenum format, GLenum type,                   \
     const void* pixels))                                                                                              \
  X(void, Uniform1f, (GLint location, GLfloat v0))                                                                     \
  X(void, Uniform1i, (GLint location, GLint v0))                                                                       \
  X(void, Uniform2f, (GLint location, GLfloat v0, GLfloat v1))                                                         \
  X(void, Uniform3f, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2))                                             \
  X(void, Uniform4f, (GLint location, GLfloat v0, GLfloat v1, GLfloat v2, GLfloat v3))                                 \
  X(void, UniformMatrix4fv, (GLint location, GLsizei count, GLboolean transpose, const GLfloat* value))                \
  X(void, UseProgram, (GLuint program))                                                                                \
  X(void, VertexAttribDivisor, (GLuint index, GLuint divisor))                                                         \
  X(void, VertexAttribPointer,                                                                                         \
    (GLuint index, GLint size, GLenum type, GLboolean normalized, GLsizei stride, const void* pointer))                \
  X(void, Viewport, (GLint x, GLint y, GLsizei w, GLsizei h))

#define SKYFIST_GL_DECLARE(ret, name, params) extern ret(GL_APIENTRY* name) params;
// To add a GL function, add one row to the table; the declaration, the definition and the lookup
// follow from it. The name must be the exact GL name without its prefix, as it serves both as the
// identifier and as the text looked up. The signature must match the GL one exactly, because load
// casts an untyped pointer and the compiler cannot notice a difference. A new row also becomes a
// requirement, since load returns false when the lookup gives null for it. The expansion happens
// inside the namespace, which keeps short names such as Clear and Enable out of the global scope.
// The table macro stays defined afterwards because GlApi.cpp expands it again.
SKYFIST_GL_FUNCTIONS(SKYFIST_GL_DECLARE)
#undef SKYFIST_GL_DECLARE

/// The platform's lookup of a GL function by its name ("glClear"); null when there is none.
using ProcLoader = void* (*)(const char* name);

/// Loads every entry point of the current context through `loader`. Returns false and names the
/// first missing function in `missing` when the driver lacks one.
bool load(ProcLoader loader, std::string& missing);

/// A program handed to the driver to compile and link, not yet asked how that went: asking waits
/// for the driver, so a caller with other work starts its programs first and finishes them later
/// (a browser's driver compiles in another process meanwhile).
struct PendingProgram {
  GLuint program = 0, vertex = 0, fragment = 0;
  const char* name = "";
};
/// Hands both stages of a program from GLSL ES 3.00 sources and its link to the driver; nothing
/// is checked yet.
PendingProgram startProgram(const char* vertexSource, const char* fragmentSource, const char* name);
/// The linked program, once the driver has it. Throws std::runtime_error naming the program, the
/// stage that did not compile (or the link) and the driver's log; either way the shaders are
/// released, and the program too when it failed.
GLuint finishProgram(const PendingProgram& pending);
/// Releases a started program that will not be finished.
void dropProgram(const PendingProgram& pending);

}  // namespace render::gl
