/*
 * Draws a frame with OpenGL ES 3 from the lists that list_ gathers out of the scene. The programs
 * are started apart from the renderer; its constructor finishes them in the same order, builds the
 * fixed geometry and textures, and runs each mesh, sky, sprite and UI program once. A call of
 * draw() gathers first, clears, draws the world if there is a main camera, then draws the
 * screen-space meshes and the UI. The upload methods copy a list into a streaming buffer that
 * grows on demand, and the draw methods read it back through byte offsets. The draw methods rely
 * on GL state that earlier ones left, such as depth writes being on and culling off, so they put
 * those back before returning.
 */
#include "render/Renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <iterator>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/scene/Camera.h"
#include "engine/scene/SceneNode.h"
#include "render/Meshes.h"
#include "render/Shaders.h"

namespace render {

using engine::Mat4;
using engine::Rgba;
using engine::Vec3;

namespace {

// A shape's number is also its index in meshes_, so this must grow along with the enum and the
// array when a shape is added before None.
constexpr int kShapeCount = 6;                                       // MeshShape values before None
const Vec3 kSunDirection = Vec3{-0.35f, 0.85f, -0.4f}.normalized();  // towards the sun

// Maps the rectangle that starts at (left, bottom) to -1..1 on both axes. With left = 100 and w =
// 400, x = 100 gives 0.5 - 1 - 0.5 = -1 and x = 500 gives 2.5 - 1 - 0.5 = 1. Depths within
// -4096..4096 survive clipping, and a smaller z ends up nearer. w and h must not be zero.
Mat4 screenOrtho(float left, float bottom, float w, float h) {
  // Pixels to clip space; z kept in a wide slab so screen-space meshes keep their depth order.
  Mat4 m = Mat4::identity();
  m(0, 0) = 2 / w;
  m(1, 1) = 2 / h;
  m(2, 2) = 1.0f / 4096.0f;
  m(0, 3) = -1 - 2 * left / w;
  m(1, 3) = -1 - 2 * bottom / h;
  return m;
}

}  // namespace

// --- setup ----------------------------------------------------------------------------------------

namespace {
// One program per sprite kind and per UI mode, in the order of their numbers in the shaders.
constexpr const char* kSpriteNames[] = {"particles", "shadows", "rings", "shade"};
constexpr const char* kUiNames[] = {"text", "rectangles", "no signs", "arcs"};
}  // namespace

// Starts the programs without collecting their results. The order of the add calls is a contract:
// the constructor of Renderer takes them from the front and assigns them by position, so a program
// added or moved here must be added or moved there too.
RendererPrograms RendererPrograms::start() {
  RendererPrograms p;
  auto add = [&p](const std::string& vertex, const std::string& fragment, const char* name) {
    p.pending_.push_back(gl::startProgram(vertex.c_str(), fragment.c_str(), name));
  };
  // GLSL wants #version before anything else in a shader, so each variant's #define is put between
  // this line and the source.
  const std::string version = "#version 300 es\n";
  add(shaders::kMeshVertex, version + shaders::kMeshFragment, "mesh");
  add(shaders::kMeshVertex, version + "#define TEXTURED 1\n" + shaders::kMeshFragment, "textured mesh");
  add(version + shaders::kModelVertex, shaders::kModelFragment, "model");
  add(version + "#define SKINNED 1\n" + shaders::kModelVertex, shaders::kModelFragment, "skinned model");
  add(shaders::kSkyVertex, shaders::kSkyFragment, "sky");
  for (int kind = 0; kind < static_cast<int>(std::size(kSpriteNames)); ++kind) {
    // The sprite shaders get the kind in both stages, while the UI variants below differ in the
    // fragment stage only.
    const std::string head = version + "#define SPRITE_KIND " + std::to_string(kind) + "\n";
    add(head + shaders::kSpriteVertex, head + shaders::kSpriteFragment, kSpriteNames[kind]);
  }
  for (int mode = 0; mode < static_cast<int>(std::size(kUiNames)); ++mode)
    add(shaders::kUiVertex, version + "#define UI_MODE " + std::to_string(mode) + "\n" + shaders::kUiFragment,
        kUiNames[mode]);
  return p;
}

// The renderer's constructor erases each entry as it takes it, so what is left here are programs
// that were started and never finished, for instance because an earlier one failed.
RendererPrograms::~RendererPrograms() {
  for (const gl::PendingProgram& p : pending_) gl::dropProgram(p);
}

// list_ is built from the member font_, since the parameter has been moved from by then. The steps
// below depend on their order: programs, then buffers and vertex arrays, then textures, and
// warmUp() last because it draws with all of them.
Renderer::Renderer(FontAtlas font, RendererPrograms programs) : font_(std::move(font)), list_(font_) {
  // start() loops over the name tables while the loops below use the two constants. If their sizes
  // differed, the later programs would be finished into the wrong slots.
  static_assert(std::size(kSpriteNames) == kSpriteKinds && std::size(kUiNames) == kUiModes);
  auto started = std::chrono::steady_clock::now();
  // Finished in the order started; a failure releases the rest with `programs`.
  auto finish = [&programs] {
    // The entry is copied and erased before it is finished, so if finishProgram throws, the
    // destructor of `programs` does not drop the same program a second time.
    const gl::PendingProgram p = programs.pending_.at(0);
    programs.pending_.erase(programs.pending_.begin());
    return gl::finishProgram(p);
  };
  for (int textured = 0; textured < 2; ++textured) {
    MeshProgram& mp = meshPrograms_[textured];
    mp.id = finish();
    // A name that a program does not use gives location -1, which GL ignores when a uniform is
    // set, so the variants can share one struct and one way of setting it.
    mp.viewProj = gl::GetUniformLocation(mp.id, "uViewProj");
    mp.tex = gl::GetUniformLocation(mp.id, "uTexture");
    mp.lightDir = gl::GetUniformLocation(mp.id, "uLightDir");
    mp.veil = gl::GetUniformLocation(mp.id, "uVeil");
  }
  for (int skinned = 0; skinned < 2; ++skinned) {
    ModelProgram& mp = modelPrograms_[skinned];
    mp.id = finish();
    mp.viewProj = gl::GetUniformLocation(mp.id, "uViewProj");
    mp.lightDir = gl::GetUniformLocation(mp.id, "uLightDir");
    mp.joints = gl::GetUniformLocation(mp.id, "uJoints");
    mp.veil = gl::GetUniformLocation(mp.id, "uVeil");
  }
  gl::GenBuffers(1, &modelInstanceBuffer_);
  gl::GenTextures(1, &jointTexture_);
  gl::BindTexture(GL_TEXTURE_2D, jointTexture_);
  // The texels hold joint data as 32-bit floats, not a picture: blending neighbours would mix
  // unrelated values, and ES 3 does not promise linear filtering for that format. The nearest
  // filter also makes the texture complete without mipmaps.
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  skyProgram_ = finish();
  skyU_ = {gl::GetUniformLocation(skyProgram_, "uBottom"), gl::GetUniformLocation(skyProgram_, "uTop"),
           gl::GetUniformLocation(skyProgram_, "uVeil")};
  for (int kind = 0; kind < kSpriteKinds; ++kind) {
    SpriteProgram& sp = spritePrograms_[kind];
    sp.id = finish();
    sp.viewProj = gl::GetUniformLocation(sp.id, "uViewProj");
    sp.right = gl::GetUniformLocation(sp.id, "uRight");
    sp.up = gl::GetUniformLocation(sp.id, "uUp");
    sp.veil = gl::GetUniformLocation(sp.id, "uVeil");
  }
  for (int mode = 0; mode < kUiModes; ++mode) {
    UiProgram& up = uiPrograms_[mode];
    up.id = finish();
    up.screen = gl::GetUniformLocation(up.id, "uScreen");
    up.font = gl::GetUniformLocation(up.id, "uFont");
    up.edge = gl::GetUniformLocation(up.id, "uEdge");
    up.origin = gl::GetUniformLocation(up.id, "uOrigin");
    up.veil = gl::GetUniformLocation(up.id, "uVeil");
  }

  gl::GenBuffers(1, &instanceBuffer_);
  for (int s = 0; s < kShapeCount; ++s) {
    MeshData data = buildMesh(static_cast<engine::MeshShape>(s));
    GpuMesh& m = meshes_[s];
    gl::GenVertexArrays(1, &m.vao);
    gl::BindVertexArray(m.vao);
    gl::GenBuffers(1, &m.vertices);
    gl::BindBuffer(GL_ARRAY_BUFFER, m.vertices);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)),
                   data.vertices.data(), GL_STATIC_DRAW);
    for (GLuint a = 0; a < 3; ++a) gl::EnableVertexAttribArray(a);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                            reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                            reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    gl::VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex),
                            reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    gl::GenBuffers(1, &m.indices);
    // A vertex array remembers its index buffer, so this binding has to happen while m.vao is
    // bound. The draws then bind the vertex array alone.
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint16_t)),
                   data.indices.data(), GL_STATIC_DRAW);
    m.indexCount = static_cast<GLsizei>(data.indices.size());
    // Attributes 3 to 11 advance once per instance. They are only switched on here; drawMeshes
    // sets their pointers for each batch, because every batch starts at its own offset in the
    // instance buffer.
    for (GLuint a = 3; a < 12; ++a) {
      gl::EnableVertexAttribArray(a);
      gl::VertexAttribDivisor(a, 1);
    }
  }

  // Ordered for a triangle strip: bottom left, bottom right, top left, top right. The sprites and
  // the sky share these corners.
  const float corners[8] = {-1, -1, 1, -1, -1, 1, 1, 1};
  gl::GenVertexArrays(1, &spriteVao_);
  gl::BindVertexArray(spriteVao_);
  gl::GenBuffers(1, &spriteCorners_);
  gl::BindBuffer(GL_ARRAY_BUFFER, spriteCorners_);
  gl::BufferData(GL_ARRAY_BUFFER, sizeof corners, corners, GL_STATIC_DRAW);
  gl::EnableVertexAttribArray(0);
  gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);
  gl::GenBuffers(1, &spriteBuffer_);
  gl::BindBuffer(GL_ARRAY_BUFFER, spriteBuffer_);
  // One sprite is ten floats: four, four, one and one, for attributes 1 to 4. drawSprites points
  // them anew at the start of every run, so the pointers set here serve as the first layout only.
  for (GLuint a = 1; a < 5; ++a) {
    gl::EnableVertexAttribArray(a);
    gl::VertexAttribDivisor(a, 1);
  }
  const GLsizei spriteStride = kSpriteFloats * sizeof(float);
  gl::VertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, spriteStride, nullptr);
  gl::VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, spriteStride, reinterpret_cast<void*>(4 * sizeof(float)));
  gl::VertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, spriteStride, reinterpret_cast<void*>(8 * sizeof(float)));
  gl::VertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, spriteStride, reinterpret_cast<void*>(9 * sizeof(float)));

  // The shade's band: a strip between a ring of directions scaled to the clear disc (z = 0) and
  // the same directions carried out to the square's edge (z = 1). A multiple of 8 steps puts a
  // step on each corner of the square, so the outer edge is the square's own.
  constexpr int kShadeSteps = 64;
  std::vector<float> band;
  // The loop runs one step past the full circle, and the modulo makes the last pair the exact copy
  // of the first, so the strip closes without a seam from rounding. That gives 65 pairs, or 130
  // vertices of three floats. Step 8 of the 64 lies at 45 degrees, the direction of a corner.
  for (int i = 0; i <= kShadeSteps; ++i) {
    const float angle = 6.2831853f * static_cast<float>(i % kShadeSteps) / kShadeSteps;
    const float x = std::cos(angle), y = std::sin(angle);
    band.insert(band.end(), {x, y, 0, x, y, 1});
  }
  shadeVertexCount_ = static_cast<GLsizei>(band.size() / 3);
  gl::GenVertexArrays(1, &shadeVao_);
  gl::BindVertexArray(shadeVao_);
  gl::GenBuffers(1, &shadeRing_);
  gl::BindBuffer(GL_ARRAY_BUFFER, shadeRing_);
  gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(band.size() * sizeof(float)), band.data(), GL_STATIC_DRAW);
  gl::EnableVertexAttribArray(0);
  gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, 0, nullptr);
  // The band takes the same per-instance attributes as the plain sprite square, so drawSprites can
  // switch between the two vertex arrays and keep the rest of its code. Their pointers are set
  // there before the first draw.
  for (GLuint a = 1; a < 5; ++a) {
    gl::EnableVertexAttribArray(a);
    gl::VertexAttribDivisor(a, 1);
  }

  // Shares the sprite corners but has no instance attributes, so the sky can be drawn without any
  // sprite data being in place.
  gl::GenVertexArrays(1, &skyVao_);
  gl::BindVertexArray(skyVao_);
  gl::BindBuffer(GL_ARRAY_BUFFER, spriteCorners_);
  gl::EnableVertexAttribArray(0);
  gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, 0, nullptr);

  gl::GenVertexArrays(1, &uiVao_);
  gl::BindVertexArray(uiVao_);
  gl::GenBuffers(1, &uiBuffer_);
  gl::BindBuffer(GL_ARRAY_BUFFER, uiBuffer_);
  for (GLuint a = 0; a < 4; ++a) gl::EnableVertexAttribArray(a);
  gl::VertexAttribPointer(0, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, x)));
  gl::VertexAttribPointer(1, 2, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, u)));
  gl::VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, r)));
  gl::VertexAttribPointer(3, 4, GL_FLOAT, GL_FALSE, sizeof(UiVertex), reinterpret_cast<void*>(offsetof(UiVertex, mode)));
  gl::BindVertexArray(0);

  // The font atlas has one byte per pixel. With GL's default alignment of 4, a width of 510 would
  // be read as rows of 512 bytes and the picture would shear.
  gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const std::uint8_t white[4] = {255, 255, 255, 255};
  // Stands for "no texture" throughout: textureOf returns it, and drawMeshes picks the untextured
  // program by comparing with it.
  gl::GenTextures(1, &whiteTexture_);
  gl::BindTexture(GL_TEXTURE_2D, whiteTexture_);
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  // GL's default minifying filter expects mipmaps. Without this line the texture would be
  // incomplete and would not sample as white.
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  gl::GenTextures(1, &fontTexture_);
  gl::BindTexture(GL_TEXTURE_2D, fontTexture_);
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_R8, font_.width(), font_.height(), 0, GL_RED, GL_UNSIGNED_BYTE,
                 font_.pixels().data());
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  warmUp();
  // Waits for the GPU, so that setupMs_ includes the work warmUp() queued and not just the time to
  // issue it.
  gl::Finish();
  setupMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

// Borrows ranges_ and list_ for made-up content and goes through the ordinary draw methods, so a
// state changed there is warmed up here as well. Everything borrowed is emptied again at the end,
// or the first frame would draw it.
void Renderer::warmUp() {
  // Drivers (a software rasteriser above all) finish a program only at its first draw in each
  // state. One invisible draw of every pipeline, in the states real frames use, moves that work
  // here, out of the first frame.
  const float zero[kInstanceFloats] = {};  // a zero model matrix: every vertex at one point
  gl::BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  gl::BufferData(GL_ARRAY_BUFFER, sizeof zero, zero, GL_STREAM_DRAW);
  // The capacity is counted in bytes and must follow every BufferData call, since uploadMeshes
  // decides from it whether the buffer is large enough.
  instanceCapacity_ = sizeof zero;
  MeshBatch batch;
  batch.data.assign(zero, zero + kInstanceFloats);
  const Mat4 identity = Mat4::identity();
  for (int textured = 0; textured < 2; ++textured)
    for (int transparent = 0; transparent < 2; ++transparent) {
      batch.transparent = transparent != 0;
      // The font atlas serves here as just any texture other than the white one, which makes
      // drawMeshes choose the textured program.
      ranges_.assign(1, Range{&batch, 0, textured ? fontTexture_ : whiteTexture_});
      drawMeshes(identity, false, transparent != 0);
    }
  ranges_.clear();
  drawSky({0, 0, 0, 1}, {0, 0, 0, 1});
  // One sprite per kind with size zero. Float 8 is the kind, so neighbours differ and drawSprites
  // makes a run of each, which uses every sprite program once.
  list_.spriteData.assign(kSpriteKinds * kSpriteFloats, 0.0f);
  for (int kind = 0; kind < kSpriteKinds; ++kind) list_.spriteData[kind * kSpriteFloats + 8] = static_cast<float>(kind);
  drawSprites(identity, {1, 0, 0}, {0, 1, 0});
  list_.spriteData.clear();
  // Three identical vertices per mode form a triangle without area. The changing mode makes drawUi
  // issue one draw for each UI program.
  list_.ui.assign(3 * kUiModes, UiVertex{});
  for (int mode = 0; mode < kUiModes; ++mode)
    for (int v = 0; v < 3; ++v) list_.ui[mode * 3 + v].mode = static_cast<float>(mode);
  drawUi();
  list_.ui.clear();
  // The sky drawn above may have left colour behind, so the target is wiped, and the counters are
  // reset so that these draws do not show up in the statistics.
  gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  stats_ = {};
}

// Needs the GL context that created the objects to be current. GL skips the name 0 in these calls,
// so objects that were never made need no check.
Renderer::~Renderer() {
  for (GpuMesh& m : meshes_) {
    gl::DeleteVertexArrays(1, &m.vao);
    gl::DeleteBuffers(1, &m.vertices);
    gl::DeleteBuffers(1, &m.indices);
  }
  GLuint buffers[] = {instanceBuffer_, spriteCorners_, spriteBuffer_, uiBuffer_, shadeRing_};
  gl::DeleteBuffers(5, buffers);
  GLuint vaos[] = {spriteVao_, uiVao_, skyVao_, shadeVao_};
  gl::DeleteVertexArrays(4, vaos);
  for (auto& [key, t] : textures_) gl::DeleteTextures(1, &t.id);
  GLuint own[] = {whiteTexture_, fontTexture_};
  gl::DeleteTextures(2, own);
  for (const MeshProgram& mp : meshPrograms_) gl::DeleteProgram(mp.id);
  for (const ModelProgram& mp : modelPrograms_) gl::DeleteProgram(mp.id);
  for (auto& [key, m] : modelMeshes_) {
    gl::DeleteVertexArrays(1, &m.mesh.vao);
    gl::DeleteBuffers(1, &m.mesh.vertices);
    gl::DeleteBuffers(1, &m.mesh.indices);
  }
  gl::DeleteBuffers(1, &modelInstanceBuffer_);
  gl::DeleteTextures(1, &jointTexture_);
  gl::DeleteProgram(skyProgram_);
  for (const SpriteProgram& sp : spritePrograms_) gl::DeleteProgram(sp.id);
  for (const UiProgram& up : uiPrograms_) gl::DeleteProgram(up.id);
}

// Uniform4f writes to the program in use, so UseProgram for the owner of `location` has to come
// first.
void Renderer::setVeil(GLint location, Rgba veil) const { gl::Uniform4f(location, veil.r, veil.g, veil.b, veil.a); }

// Only stores the size; draw() hands it to GL with the next frame, and readPixels() uses it for
// its buffer. The lower limit of 1 keeps a minimised window with size 0 from giving an empty
// picture.
void Renderer::setViewport(int width, int height) {
  width_ = std::max(1, width);
  height_ = std::max(1, height);
}

// --- textures -------------------------------------------------------------------------------------

GLuint Renderer::textureFor(const std::shared_ptr<engine::Texture2D>& texture) {
  // The lookup creates an empty record for an unknown pointer. Its weak reference counts as
  // expired, so new textures and reused addresses both take the branch below.
  GpuTexture& t = textures_[texture.get()];
  if (t.source.expired() || t.source.lock() != texture) {
    // A new texture, or a new one at the address of one that is gone.
    if (!t.id) gl::GenTextures(1, &t.id);
    t.source = texture;
    // A version that no upload is expected to have, which forces the upload below. Without it, a
    // new texture at a reused address could carry the same version number as the old one and keep
    // showing the old pixels.
    t.version = ~0ull;
  }
  // Pixels are sent again only when the version has moved on. The wrap mode is set in the same
  // block, so a change of wrap mode reaches GL only together with a new version.
  if (t.version != texture->uploadVersion()) {
    gl::BindTexture(GL_TEXTURE_2D, t.id);
    gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, texture->width(), texture->height(), 0, GL_RGBA, GL_UNSIGNED_BYTE,
                   texture->rawPixels().data());
    const GLint wrap = texture->wrapMode() == engine::TextureWrapMode::Repeat ? GL_REPEAT : GL_CLAMP_TO_EDGE;
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, wrap);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, wrap);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    t.version = texture->uploadVersion();
  }
  return t.id;
}

GLuint Renderer::textureOf(const MeshBatch& batch) {
  // batch.texture only tells whether a texture was set; the object itself comes from the weak
  // reference. If it has died since the batch was gathered, the batch is drawn with the white
  // texture.
  if (!batch.texture) return whiteTexture_;
  const std::shared_ptr<engine::Texture2D> texture = batch.source.lock();
  return texture ? textureFor(texture) : whiteTexture_;
}

// Looks through the cache once in 120 calls. Until then the record of a dead texture keeps its GL
// name, which textureFor takes over if a new texture appears at the same address.
void Renderer::dropStaleTextures() {
  if (++framesSinceSweep_ < 120) return;
  framesSinceSweep_ = 0;
  for (auto it = textures_.begin(); it != textures_.end();) {
    if (it->second.source.expired()) {
      gl::DeleteTextures(1, &it->second.id);
      it = textures_.erase(it);
    } else {
      ++it;
    }
  }
}

// --- drawing --------------------------------------------------------------------------------------

void Renderer::draw() {
  // Recorded before the early return, so it tells whether this very call drew. On a skipped call
  // stats_ keeps the numbers of the last drawn frame.
  drewLast_ = drawing_;
  if (!drawing_) return;
  engine::Engine* eng = engine::Engine::tryCurrent();
  stats_ = {};
  gl::Viewport(0, 0, width_, height_);
  // Clear obeys the depth mask, so with writes off the depth buffer would keep the last frame's
  // values.
  gl::DepthMask(GL_TRUE);
  gl::Disable(GL_BLEND);

  engine::Camera* camera = engine::Camera::main();
  Mat4 viewProj = Mat4::identity();
  Vec3 right{1, 0, 0}, up{0, 1, 0};
  Rgba background{0.1f, 0.1f, 0.12f, 1};
  if (camera) {
    const engine::SceneNode& cn = camera->node();
    viewProj = camera->projectionMatrix() * camera->worldToCameraMatrix();
    right = cn.right();
    up = cn.up();
    cameraForward_ = cn.forward();
    cameraPosition_ = cn.position();
    background = camera->backgroundColor;
  }
  // What the frame holds is gathered first (no GL in it): the panels' veils tint even the clear.
  if (eng) list_.gather(*eng, cameraPosition_, cameraForward_, camera ? &viewProj : nullptr);
  // Without an engine nothing is gathered, and veils left from an earlier frame would go on
  // tinting the clear colour.
  if (!eng) list_.veils.clear();
  worldVeil_ = composeVeils(list_.veils, 0);
  // Mixes the background towards the veil's colour by the veil's alpha: a background of 0.2 under
  // a veil of 1.0 with alpha 0.5 clears to 0.6. The world programs get the same veil as a uniform.
  gl::ClearColor(background.r + (worldVeil_.r - background.r) * worldVeil_.a,
                 background.g + (worldVeil_.g - background.g) * worldVeil_.a,
                 background.b + (worldVeil_.b - background.b) * worldVeil_.a, 1);
  gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!eng) return;
  stats_.glyphs = list_.glyphs;
  if (camera) {
    auto mixTo = [](Rgba a, Rgba b, float t) {
      return Rgba{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1};
    };
    uploadMeshes(false);
    drawMeshes(viewProj, false, false);
    drawModels(viewProj);
    // The sky is a little darker than the background at the bottom and lighter at the top. A
    // channel of 0.1 becomes 0.1 - 0.1 * 0.12 = 0.088 below and 0.1 + 0.9 * 0.22 = 0.298 above.
    drawSky(mixTo(background, Rgba::black(), 0.12f), mixTo(background, Rgba::white(), 0.22f));
    drawMeshes(viewProj, false, true);
    drawSprites(viewProj, right, up);
  }
  // Rebuilds ranges_ and overwrites the instance buffer for the screen-space batches. GL runs
  // commands in order, so the world draws already issued still read the earlier contents.
  uploadMeshes(true);
  const Mat4 screen = screenOrtho(
      static_cast<float>(engine::Screen::left()), static_cast<float>(engine::Screen::bottom()),
      static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height()));
  drawMeshes(screen, true, false);
  drawMeshes(screen, true, true);
  drawUi();
  // Left until the end because ranges_ holds texture names that the draws above still bind.
  dropStaleTextures();
}

// Tests depth but does not write it, so later draws are still compared with the opaque geometry.
// LEQUAL lets a fragment through that lies exactly at the cleared depth of 1.
void Renderer::drawSky(Rgba bottom, Rgba top) {
  gl::UseProgram(skyProgram_);
  setVeil(skyU_.veil, worldVeil_);
  gl::Uniform3f(skyU_.bottom, bottom.r, bottom.g, bottom.b);
  gl::Uniform3f(skyU_.top, top.r, top.g, top.b);
  gl::Enable(GL_DEPTH_TEST);
  gl::DepthFunc(GL_LEQUAL);
  gl::DepthMask(GL_FALSE);
  gl::Disable(GL_BLEND);
  gl::Disable(GL_CULL_FACE);
  gl::BindVertexArray(skyVao_);
  gl::DrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  ++stats_.drawCalls;
  gl::DepthMask(GL_TRUE);
}

// Writes to whichever array buffer is bound, so drawUi must bind uiBuffer_ first. Growing at least
// doubles the size: from 1000 bytes, a need of 1200 gives 2000 and a need of 5000 gives 5000.
void Renderer::uploadUi(const std::vector<UiVertex>& vertices) {
  const std::size_t bytes = vertices.size() * sizeof(UiVertex);
  if (bytes > uiCapacity_) {
    uiCapacity_ = std::max(bytes, uiCapacity_ * 2);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiCapacity_), nullptr, GL_STREAM_DRAW);
  }
  gl::BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices.data());
}

// Packs the batches of one space into instanceData_ and notes in ranges_ where each begins. The
// ranges point into list_.batches, so the list must not change until drawMeshes has used them.
void Renderer::uploadMeshes(bool uiSpace) {
  // Opaque batches first, then see-through ones, their instances far to near.
  instanceData_.clear();
  ranges_.clear();
  for (int pass = 0; pass < 2; ++pass)
    for (MeshBatch& b : list_.batches) {
      if (b.uiSpace != uiSpace || b.data.empty() || b.transparent != (pass == 1)) continue;
      // The offset is taken before the batch's floats are appended and is in bytes, as the
      // attribute pointers want it.
      ranges_.push_back({&b, instanceData_.size() * sizeof(float), textureOf(b)});
      if (b.transparent) {
        // Blending needs far instances drawn before near ones. `order` pairs a depth with an
        // instance index and must name every instance once, since the draw takes b.count()
        // instances from the offset on. Batches are not sorted against each other.
        std::sort(b.order.begin(), b.order.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
        for (const auto& [depth, index] : b.order)
          instanceData_.insert(instanceData_.end(), b.data.begin() + index * kInstanceFloats,
                               b.data.begin() + (index + 1) * kInstanceFloats);
      } else {
        instanceData_.insert(instanceData_.end(), b.data.begin(), b.data.end());
      }
    }
  // Batches without data were skipped above, so ranges_ is empty here too and drawMeshes will
  // return at once.
  if (instanceData_.empty()) return;
  const std::size_t bytes = instanceData_.size() * sizeof(float);
  gl::BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  if (bytes > instanceCapacity_) {
    instanceCapacity_ = std::max(bytes, instanceCapacity_ * 2);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(instanceCapacity_), nullptr, GL_STREAM_DRAW);
  }
  gl::BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instanceData_.data());
}

void Renderer::drawMeshes(const Mat4& viewProj, bool uiSpace, bool transparent) {
  bool any = false;
  // Leaves before any state is touched when no range belongs to this pass.
  for (const Range& r : ranges_) any = any || r.batch->transparent == transparent;
  if (!any) return;
  const Vec3 light = uiSpace ? Vec3{-0.3f, 0.5f, -0.8f}.normalized() : kSunDirection;
  gl::ActiveTexture(GL_TEXTURE0);
  gl::Enable(GL_DEPTH_TEST);
  gl::DepthFunc(GL_LEQUAL);
  // Screen-space depths come from another projection and cannot be compared with the world's, so
  // the world's depths are dropped before the first opaque screen-space mesh.
  if (uiSpace && !transparent) gl::Clear(GL_DEPTH_BUFFER_BIT);
  gl::CullFace(GL_BACK);
  gl::FrontFace(GL_CW);
  if (transparent) {
    gl::Enable(GL_BLEND);
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    // See-through surfaces are still hidden by nearer opaque ones but do not hide each other,
    // which would cut holes where they overlap.
    gl::DepthMask(GL_FALSE);
  } else {
    gl::Disable(GL_BLEND);
    gl::DepthMask(GL_TRUE);
  }
  const GLsizei stride = kInstanceFloats * sizeof(float);
  // 0 is never the name of a program, so the first range always sets the uniforms. Later ranges
  // set them again only when the program changes.
  GLuint current = 0;
  for (const Range& r : ranges_) {
    const MeshBatch& b = *r.batch;
    if (b.transparent != transparent) continue;
    const MeshProgram& mp = meshPrograms_[r.texture != whiteTexture_ ? 1 : 0];
    if (mp.id != current) {
      current = mp.id;
      gl::UseProgram(mp.id);
      gl::UniformMatrix4fv(mp.viewProj, 1, GL_FALSE, viewProj.m.data());
      setVeil(mp.veil, worldVeil_);
      gl::Uniform1i(mp.tex, 0);
      gl::Uniform3f(mp.lightDir, light.x, light.y, light.z);
    }
    // Planes and quads are seen from both sides.
    const bool flat = b.shape == static_cast<int>(engine::MeshShape::Plane) ||
                      b.shape == static_cast<int>(engine::MeshShape::Quad);
    if (flat) gl::Disable(GL_CULL_FACE);
    else gl::Enable(GL_CULL_FACE);
    const GpuMesh& m = meshes_[b.shape];
    gl::BindVertexArray(m.vao);
    gl::BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    // ES 3.0 draws cannot start at a given instance, so the batch's start goes into the attribute
    // pointers. One instance is a 4x4 matrix in columns (floats 0 to 15), three columns of three
    // (16 to 24) and two groups of four (25 and 29). The order must match how the batches were
    // filled.
    auto at = [&](std::size_t floats) { return reinterpret_cast<void*>(r.offset + floats * sizeof(float)); };
    for (int col = 0; col < 4; ++col) gl::VertexAttribPointer(3 + col, 4, GL_FLOAT, GL_FALSE, stride, at(col * 4));
    for (int col = 0; col < 3; ++col) gl::VertexAttribPointer(7 + col, 3, GL_FLOAT, GL_FALSE, stride, at(16 + col * 3));
    gl::VertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, at(25));
    gl::VertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, stride, at(29));
    gl::BindTexture(GL_TEXTURE_2D, r.texture);
    gl::DrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_SHORT, nullptr, b.count());
    ++stats_.drawCalls;
    stats_.meshInstances += b.count();
  }
  gl::DepthMask(GL_TRUE);
  gl::Disable(GL_CULL_FACE);
  gl::Disable(GL_BLEND);
}

namespace {
// One vertex of a model mesh as the model programs read it.
struct ModelVertex {
  float position[3];
  float normal[3];
  // Bytes keep the vertex small: 12 + 12 + 4 + 4 + 16 + 4 = 52 bytes.
  std::uint8_t color[4];
  std::uint8_t joints[4];
  float weights[4];
  // 1 where the mesh marks the vertex as a team one, otherwise 0.
  float team;
};
}  // namespace

// Uploaded meshes are found by the address of the engine's mesh. A first use leaves no vertex
// array bound, so callers must bind their own after this call, not before.
const Renderer::GpuMesh& Renderer::gpuMeshOf(const ModelBatch& batch) {
  const engine::Mesh& wanted = batch.model->meshes[static_cast<std::size_t>(batch.mesh)];
  auto found = modelMeshes_.find(&wanted);
  if (found != modelMeshes_.end()) return found->second.mesh;
  // Every mesh of the model at once: the parts of a place come into view one by one, and each
  // upload in a frame of its own would make a slow frame of each.
  for (std::size_t index = 0; index < batch.model->meshes.size(); ++index)
    uploadModelMesh(batch.model, static_cast<int>(index), static_cast<int>(index) == batch.model->skinnedMesh);
  return modelMeshes_.at(&wanted).mesh;
}

// Joins the mesh's parallel arrays into one array of ModelVertex and uploads it. Does nothing for
// a mesh that is already there, so it can be called for a whole model. `skinned` fixes the
// instance layout and must agree with the batches that will draw the mesh.
void Renderer::uploadModelMesh(const std::shared_ptr<const engine::Model>& model, int index, bool skinned) {
  const engine::Mesh& mesh = model->meshes[static_cast<std::size_t>(index)];
  if (modelMeshes_.count(&mesh)) return;
  std::vector<ModelVertex> vertices(mesh.positions.size());
  for (std::size_t i = 0; i < vertices.size(); ++i) {
    ModelVertex& v = vertices[i];
    const Vec3 p = mesh.positions[i];
    // The arrays besides the positions may be shorter or empty. Missing normals point up and
    // missing colours are white.
    const Vec3 n = i < mesh.normals.size() ? mesh.normals[i] : Vec3{0, 1, 0};
    const engine::Rgba8 c = i < mesh.colors.size() ? mesh.colors[i] : engine::Rgba8{255, 255, 255, 255};
    // The default weights tie a vertex fully to joint 0, so that a skinned mesh lacking weights
    // still has weights that sum to 1.
    v = ModelVertex{{p.x, p.y, p.z}, {n.x, n.y, n.z}, {c.r, c.g, c.b, c.a},
                    {0, 0, 0, 0},    {1, 0, 0, 0},    i < mesh.team.size() && mesh.team[i] ? 1.0f : 0.0f};
    if (i < mesh.joints.size() && i < mesh.weights.size()) {
      for (int k = 0; k < 4; ++k) v.joints[k] = mesh.joints[i][static_cast<std::size_t>(k)];
      const engine::Vec4 w = mesh.weights[i];
      v.weights[0] = w.x, v.weights[1] = w.y, v.weights[2] = w.z, v.weights[3] = w.w;
    }
  }
  GpuModelMesh& g = modelMeshes_[&mesh];
  g.model = model;
  GpuMesh& m = g.mesh;
  gl::GenVertexArrays(1, &m.vao);
  gl::BindVertexArray(m.vao);
  gl::GenBuffers(1, &m.vertices);
  gl::BindBuffer(GL_ARRAY_BUFFER, m.vertices);
  gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(vertices.size() * sizeof(ModelVertex)), vertices.data(),
                 GL_STATIC_DRAW);
  const GLsizei stride = sizeof(ModelVertex);
  for (GLuint a = 0; a < 6; ++a) gl::EnableVertexAttribArray(a);
  gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ModelVertex, position)));
  gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ModelVertex, normal)));
  // Colours are normalised, so 255 arrives as 1.0. The joints further down are not, so joint 3
  // arrives as 3.0 and can serve as an index.
  gl::VertexAttribPointer(2, 4, GL_UNSIGNED_BYTE, GL_TRUE, stride,
                          reinterpret_cast<void*>(offsetof(ModelVertex, color)));
  gl::VertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ModelVertex, team)));
  gl::VertexAttribPointer(4, 4, GL_UNSIGNED_BYTE, GL_FALSE, stride,
                          reinterpret_cast<void*>(offsetof(ModelVertex, joints)));
  gl::VertexAttribPointer(5, 4, GL_FLOAT, GL_FALSE, stride, reinterpret_cast<void*>(offsetof(ModelVertex, weights)));
  // A skinned instance has two attributes, 6 and 7. The others have eight, 6 to 13: four matrix
  // columns, three columns of three floats and one group of four. Only those in use are enabled,
  // because an enabled attribute without a pointer would be read from nowhere.
  const int instanceAttributes = skinned ? 2 : 8;
  for (int a = 0; a < instanceAttributes; ++a) {
    gl::EnableVertexAttribArray(static_cast<GLuint>(6 + a));
    gl::VertexAttribDivisor(static_cast<GLuint>(6 + a), 1);
  }
  gl::GenBuffers(1, &m.indices);
  gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
  gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(mesh.indices.size() * sizeof(std::uint32_t)),
                 mesh.indices.data(), GL_STATIC_DRAW);
  m.indexCount = static_cast<GLsizei>(mesh.indices.size());
  // Unbound so that a later index buffer binding cannot replace the one this vertex array
  // remembers.
  gl::BindVertexArray(0);
}

void Renderer::drawModels(const Mat4& viewProj) {
  // One buffer for every batch's instances, then one draw per batch.
  instanceData_.clear();
  ranges_.clear();
  bool any = false;
  for (const ModelBatch& b : list_.modelBatches) any = any || !b.data.empty();
  if (!any) return;
  std::vector<std::size_t>& offsets = modelOffsets_;
  offsets.clear();
  for (const ModelBatch& b : list_.modelBatches) {
    // Empty batches get an offset as well, which keeps offsets[i] in step with modelBatches[i] in
    // the loop below.
    offsets.push_back(instanceData_.size() * sizeof(float));
    instanceData_.insert(instanceData_.end(), b.data.begin(), b.data.end());
  }
  const std::size_t bytes = instanceData_.size() * sizeof(float);
  gl::BindBuffer(GL_ARRAY_BUFFER, modelInstanceBuffer_);
  if (bytes > modelInstanceCapacity_) {
    modelInstanceCapacity_ = std::max(bytes, modelInstanceCapacity_ * 2);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(modelInstanceCapacity_), nullptr, GL_STREAM_DRAW);
  }
  gl::BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), instanceData_.data());

  gl::ActiveTexture(GL_TEXTURE0);
  gl::BindTexture(GL_TEXTURE_2D, jointTexture_);
  if (list_.jointTexelCount > 0) {
    // Rounds up to whole rows: with a width of 1024, 1025 texels would take 2 rows.
    const int rows = (list_.jointTexelCount + kJointTextureWidth - 1) / kJointTextureWidth;
    if (rows > jointRows_) {
      jointRows_ = std::max(rows, jointRows_ * 2);
      // Allocating again discards the old texels, which does no harm because every row in use is
      // written right after.
      gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA32F, kJointTextureWidth, jointRows_, 0, GL_RGBA, GL_FLOAT, nullptr);
    }
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 4);
    // Whole rows are sent, so jointTexels must be filled up to rows * kJointTextureWidth texels
    // even when the last row is only partly used. Otherwise GL would read past its end.
    gl::TexSubImage2D(GL_TEXTURE_2D, 0, 0, 0, kJointTextureWidth, rows, GL_RGBA, GL_FLOAT, list_.jointTexels.data());
    gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  }
  gl::Enable(GL_DEPTH_TEST);
  gl::DepthFunc(GL_LEQUAL);
  gl::DepthMask(GL_TRUE);
  gl::Disable(GL_BLEND);
  gl::Enable(GL_CULL_FACE);
  gl::CullFace(GL_BACK);
  gl::FrontFace(GL_CW);
  // One pass per program, so that each is bound at most once and not at all when it has no
  // batches.
  for (int skinned = 0; skinned < 2; ++skinned) {
    const ModelProgram& mp = modelPrograms_[skinned];
    bool used = false;
    for (std::size_t i = 0; i < list_.modelBatches.size(); ++i) {
      const ModelBatch& b = list_.modelBatches[i];
      if (b.data.empty() || b.skinned != (skinned == 1)) continue;
      if (!used) {
        used = true;
        gl::UseProgram(mp.id);
        gl::UniformMatrix4fv(mp.viewProj, 1, GL_FALSE, viewProj.m.data());
        gl::Uniform3f(mp.lightDir, kSunDirection.x, kSunDirection.y, kSunDirection.z);
        setVeil(mp.veil, worldVeil_);
        if (mp.joints >= 0) gl::Uniform1i(mp.joints, 0);
      }
      const GpuMesh& m = gpuMeshOf(b);
      gl::BindVertexArray(m.vao);
      gl::BindBuffer(GL_ARRAY_BUFFER, modelInstanceBuffer_);
      auto at = [&](std::size_t floats) { return reinterpret_cast<void*>(offsets[i] + floats * sizeof(float)); };
      if (b.skinned) {
        const GLsizei stride = kSkinnedFloats * sizeof(float);
        // The skinned instance is much shorter: four floats, then one. The stride differs too,
        // which is why the two layouts are set apart.
        gl::VertexAttribPointer(6, 4, GL_FLOAT, GL_FALSE, stride, at(0));
        gl::VertexAttribPointer(7, 1, GL_FLOAT, GL_FALSE, stride, at(4));
      } else {
        const GLsizei stride = kInstanceFloats * sizeof(float);
        for (int col = 0; col < 4; ++col)
          gl::VertexAttribPointer(static_cast<GLuint>(6 + col), 4, GL_FLOAT, GL_FALSE, stride, at(col * 4));
        for (int col = 0; col < 3; ++col)
          gl::VertexAttribPointer(static_cast<GLuint>(10 + col), 3, GL_FLOAT, GL_FALSE, stride, at(16 + col * 3));
        gl::VertexAttribPointer(13, 4, GL_FLOAT, GL_FALSE, stride, at(25));
      }
      // Model meshes have 32-bit indices, unlike the built-in shapes with their 16-bit ones.
      gl::DrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_INT, nullptr, b.count());
      ++stats_.drawCalls;
      stats_.meshInstances += b.count();
    }
  }
  gl::BindVertexArray(0);
  gl::Disable(GL_CULL_FACE);
}

// Draws the gathered sprites and the particles as instances, split into runs of one kind. `right`
// and `up` are the camera's axes, passed on to the shaders.
void Renderer::drawSprites(const Mat4& viewProj, Vec3 right, Vec3 up) {
  // The particles go behind the sprites already in the list, with kind 0, so they are blended over
  // them.
  for (const Particle& p : list_.particles)
    list_.spriteData.insert(list_.spriteData.end(), {p.position.x, p.position.y, p.position.z, p.size, p.color.r,
                                                     p.color.g, p.color.b, p.color.a, 0, 0});
  stats_.particles = static_cast<int>(list_.particles.size());
  if (list_.spriteData.empty()) return;
  const std::size_t bytes = list_.spriteData.size() * sizeof(float);
  gl::BindBuffer(GL_ARRAY_BUFFER, spriteBuffer_);
  if (bytes > spriteCapacity_) {
    spriteCapacity_ = std::max(bytes, spriteCapacity_ * 2);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(spriteCapacity_), nullptr, GL_STREAM_DRAW);
  }
  gl::BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), list_.spriteData.data());
  gl::Enable(GL_DEPTH_TEST);
  gl::DepthMask(GL_FALSE);
  gl::Enable(GL_BLEND);
  gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  const std::size_t count = list_.spriteData.size() / kSpriteFloats;
  auto kindOf = [&](std::size_t i) {
    // The kind is stored as a float, so it is rounded: 1.9999 becomes 2. The clamp keeps a stray
    // value from indexing outside spritePrograms_.
    return std::clamp(static_cast<int>(list_.spriteData[i * kSpriteFloats + 8] + 0.5f), 0, kSpriteKinds - 1);
  };
  const GLsizei stride = kSpriteFloats * sizeof(float);
  // Only neighbours of one kind are joined, never reordered, because blending depends on the
  // order. Kinds 1, 1, 2, 0, 0 make three draws with 2, 1 and 2 instances.
  for (std::size_t first = 0; first < count;) {
    const int kind = kindOf(first);
    std::size_t end = first + 1;
    while (end < count && kindOf(end) == kind) ++end;
    const SpriteProgram& sp = spritePrograms_[kind];
    gl::UseProgram(sp.id);
    gl::UniformMatrix4fv(sp.viewProj, 1, GL_FALSE, viewProj.m.data());
    gl::Uniform3f(sp.right, right.x, right.y, right.z);
    gl::Uniform3f(sp.up, up.x, up.y, up.z);
    setVeil(sp.veil, worldVeil_);
    // This kind is drawn as the ring-shaped band, the others as a square of four corners. Both
    // take the same instance floats.
    const bool shade = kind == static_cast<int>(FloorMark::ShadeOutside);
    gl::BindVertexArray(shade ? shadeVao_ : spriteVao_);
    gl::BindBuffer(GL_ARRAY_BUFFER, spriteBuffer_);
    auto at = [&](std::size_t floats) {
      return reinterpret_cast<void*>((first * kSpriteFloats + floats) * sizeof(float));
    };
    gl::VertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, stride, at(0));
    gl::VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, stride, at(4));
    gl::VertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, stride, at(8));
    gl::VertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, stride, at(9));
    gl::DrawArraysInstanced(GL_TRIANGLE_STRIP, 0, shade ? shadeVertexCount_ : 4, static_cast<GLsizei>(end - first));
    ++stats_.drawCalls;
    first = end;
  }
  gl::DepthMask(GL_TRUE);
  gl::Disable(GL_BLEND);
}

// Draws the UI triangles without a depth test, so the order in the list alone decides what covers
// what.
void Renderer::drawUi() {
  if (list_.ui.empty()) return;
  gl::Disable(GL_DEPTH_TEST);
  gl::Enable(GL_BLEND);
  gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  gl::ActiveTexture(GL_TEXTURE0);
  gl::BindTexture(GL_TEXTURE_2D, fontTexture_);
  gl::BindVertexArray(uiVao_);
  gl::BindBuffer(GL_ARRAY_BUFFER, uiBuffer_);
  uploadUi(list_.ui);
  // Runs of triangles of one mode under the same veils, in the order they were gathered (later
  // ones cover earlier).
  const std::vector<UiVertex>& ui = list_.ui;
  auto modeOf = [&](std::size_t v) { return std::clamp(static_cast<int>(ui[v].mode + 0.5f), 0, kUiModes - 1); };
  // Asked only at the first vertex of a triangle, so a veil's uiBefore has to be a multiple of 3
  // to split a run.
  auto veilStartsAt = [&](std::size_t v) {
    for (const Veil& veil : list_.veils)
      if (veil.uiBefore == v) return true;
    return false;
  };
  // Drops a trailing incomplete triangle, so 14 vertices draw as 12 and the steps of three below
  // end exactly on count.
  const std::size_t count = ui.size() - ui.size() % 3;
  // For three triangles of modes 0, 0, 1 and a veil starting at vertex 3, the draws cover vertices
  // 0-2, 3-5 and 6-8. The mode is read from a triangle's first vertex, so all three should carry
  // the same one.
  for (std::size_t first = 0; first < count;) {
    const int mode = modeOf(first);
    std::size_t end = first + 3;
    while (end < count && modeOf(end) == mode && !veilStartsAt(end)) end += 3;
    const UiProgram& up = uiPrograms_[mode];
    gl::UseProgram(up.id);
    // One lookup at the run's first vertex is enough, because a run ends wherever another veil
    // starts.
    setVeil(up.veil, veilOver(list_.veils, first));
    gl::Uniform1i(up.font, 0);
    gl::Uniform1f(up.edge, font_.edgeValue());
    gl::Uniform2f(up.screen, static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height()));
    gl::Uniform2f(up.origin, static_cast<float>(engine::Screen::left()), static_cast<float>(engine::Screen::bottom()));
    gl::DrawArrays(GL_TRIANGLES, static_cast<GLint>(first), static_cast<GLsizei>(end - first));
    ++stats_.drawCalls;
    first = end;
  }
  gl::Disable(GL_BLEND);
}

// Returns the current framebuffer as RGBA8 with the top row first, the order writePng takes. The
// size is the one last given to setViewport, so a call between a resize and the next draw reads
// with the new size.
std::vector<std::uint8_t> Renderer::readPixels() const {
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(width_) * height_ * 4);
  gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl::ReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  // GL's first row is the bottom one.
  std::vector<std::uint8_t> out(rows.size());
  const std::size_t stride = static_cast<std::size_t>(width_) * 4;
  // With a height of 3, output row 0 comes from GL's row 2 and output row 2 from row 0.
  for (int y = 0; y < height_; ++y)
    std::memcpy(out.data() + y * stride, rows.data() + (height_ - 1 - y) * stride, stride);
  // Blending leaves varying alpha in the framebuffer. It is set to opaque so that the saved
  // picture does not show through.
  for (std::size_t i = 3; i < out.size(); i += 4) out[i] = 255;
  return out;
}

}  // namespace render
