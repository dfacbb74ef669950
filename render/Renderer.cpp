#include "render/Renderer.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstring>
#include <stdexcept>

#include "engine/core/Layers.h"
#include "engine/physics/Collider.h"
#include "engine/records/Animator.h"
#include "engine/records/CanvasGroup.h"
#include "engine/records/ParticleEffect.h"
#include "engine/records/TextLabel.h"
#include "engine/records/UiButton.h"
#include "engine/scene/Camera.h"
#include "engine/scene/Scene.h"
#include "engine/scene/SceneNode.h"
#include "engine/scene/Time.h"
#include "render/Meshes.h"
#include "render/Poses.h"
#include "render/TapMarks.h"

namespace render {

using engine::Mat4;
using engine::Rgba;
using engine::Vec2;
using engine::Vec3;

// --- shaders --------------------------------------------------------------------------------------

namespace {

// Lit per vertex: one sun and a sky/ground ambient vary slowly over these shapes, and a
// software rasteriser then spends almost nothing per pixel.
const char* kMeshVertex = R"(#version 300 es
layout(location = 0) in vec3 aPosition;
layout(location = 1) in vec3 aNormal;
layout(location = 2) in vec2 aUv;
layout(location = 3) in vec4 iModel0;
layout(location = 4) in vec4 iModel1;
layout(location = 5) in vec4 iModel2;
layout(location = 6) in vec4 iModel3;
layout(location = 7) in vec3 iNormal0;
layout(location = 8) in vec3 iNormal1;
layout(location = 9) in vec3 iNormal2;
layout(location = 10) in vec4 iColor;
layout(location = 11) in vec4 iUvTransform;
uniform mat4 uViewProj;
uniform vec3 uLightDir;
out vec2 vUv;
out vec4 vColor;
void main() {
  mat4 model = mat4(iModel0, iModel1, iModel2, iModel3);
  vec3 n = normalize(mat3(iNormal0, iNormal1, iNormal2) * aNormal);
  float sun = max(dot(n, uLightDir), 0.0);
  vec3 ambient = mix(vec3(0.34, 0.32, 0.34), vec3(0.52, 0.54, 0.60), 0.5 + 0.5 * n.y);
  vColor = vec4(iColor.rgb * (ambient + vec3(0.58, 0.55, 0.50) * sun), iColor.a);
  vUv = aUv * iUvTransform.xy + iUvTransform.zw;
  gl_Position = uViewProj * (model * vec4(aPosition, 1.0));
}
)";

// Compiled twice: with TEXTURED defined for textured materials, without it for plain colours (a
// texture fetch per fragment is a large part of a software rasteriser's cost).
const char* kMeshFragment = R"(
precision mediump float;
in vec2 vUv;
in vec4 vColor;
uniform sampler2D uTexture;
out vec4 outColor;
void main() {
#ifdef TEXTURED
  outColor = texture(uTexture, vUv) * vColor;
#else
  outColor = vColor;
#endif
}
)";

const char* kSpriteVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
layout(location = 1) in vec4 iPositionSize;
layout(location = 2) in vec4 iColor;
layout(location = 3) in float iFlat;
layout(location = 4) in float iParam;
uniform mat4 uViewProj;
uniform vec3 uRight;
uniform vec3 uUp;
out vec2 vCorner;
out vec4 vColor;
out float vFlat;
out float vParam;
void main() {
  vec3 u = iFlat > 0.5 ? vec3(1.0, 0.0, 0.0) : uRight;
  vec3 v = iFlat > 0.5 ? vec3(0.0, 0.0, 1.0) : uUp;
  vec3 p = iPositionSize.xyz + (u * aCorner.x + v * aCorner.y) * (0.5 * iPositionSize.w);
  vCorner = aCorner;
  vColor = iColor;
  vFlat = iFlat;
  vParam = iParam;
  gl_Position = uViewProj * vec4(p, 1.0);
}
)";

const char* kSpriteFragment = R"(#version 300 es
precision mediump float;
in vec2 vCorner;
in vec4 vColor;
in float vFlat;
in float vParam;
out vec4 outColor;
void main() {
  float r = length(vCorner);
  float a;
  vec3 rgb = vColor.rgb;
  if (vFlat > 2.5) {
    // Shade beyond a disc of radius vParam, with a faint light rim at its edge.
    float w = max(fwidth(r) * 1.5, 1e-4);
    float rim = 1.0 - smoothstep(w, 3.0 * w, abs(r - vParam));
    a = max(smoothstep(vParam - w, vParam + w, r), rim * 0.6);
    rgb = mix(rgb, vec3(1.0), rim);
  } else if (vFlat > 1.5) {
    // A ring vParam thick at the edge of the square's inner circle.
    float w = max(fwidth(r), 1e-4);
    a = 1.0 - smoothstep(vParam * 0.5 - w, vParam * 0.5 + w, abs(r - (1.0 - vParam * 0.5)));
  } else if (vFlat > 0.5) {
    a = 1.0 - smoothstep(0.35, 1.0, r);
  } else {
    a = 1.0 - smoothstep(0.45, 1.0, r);
    rgb = mix(rgb, vec3(1.0), 0.3 * (1.0 - r * r));
  }
  a *= vColor.a;
  if (a < 0.004) discard;
  outColor = vec4(rgb, a);
}
)";

// The sky behind everything: drawn after the opaque meshes at the far plane, so only the pixels
// they left uncovered are shaded.
const char* kSkyVertex = R"(#version 300 es
layout(location = 0) in vec2 aCorner;
uniform vec3 uBottom;
uniform vec3 uTop;
out vec3 vColor;
void main() {
  vColor = mix(uBottom, uTop, aCorner.y * 0.5 + 0.5);
  gl_Position = vec4(aCorner, 1.0, 1.0);
}
)";

const char* kSkyFragment = R"(#version 300 es
precision mediump float;
in vec3 vColor;
out vec4 outColor;
void main() { outColor = vec4(vColor, 1.0); }
)";

const char* kUiVertex = R"(#version 300 es
layout(location = 0) in vec2 aPosition;
layout(location = 1) in vec2 aUv;
layout(location = 2) in vec4 aColor;
layout(location = 3) in vec4 aParams;
uniform vec2 uScreen;  // size
uniform vec2 uOrigin;  // bottom-left corner
out vec2 vUv;
out vec4 vColor;
out vec4 vParams;
void main() {
  vUv = aUv;
  vColor = aColor;
  vParams = aParams;
  gl_Position = vec4((aPosition - uOrigin) / uScreen * 2.0 - 1.0, 0.0, 1.0);
}
)";

// Modes: 0 distance-field text (params: mode, weight, outline), 1 rounded rectangle (params:
// mode, half width, half height, radius; uv = pixels from the centre), 2 a "no" sign (params:
// mode, radius, thickness; uv = pixels from the centre).
const char* kUiFragment = R"(#version 300 es
precision mediump float;
in vec2 vUv;
in vec4 vColor;
in vec4 vParams;
uniform sampler2D uFont;
uniform float uEdge;
out vec4 outColor;
void main() {
  if (vParams.x < 0.5) {
    float d = texture(uFont, vUv).r;
    float w = max(fwidth(d) * 0.7, 0.004);
    float edge = uEdge - vParams.y;
    float fill = smoothstep(edge - w, edge + w, d);
    float outline = smoothstep(edge - vParams.z - w, edge - vParams.z + w, d);
    vec3 rgb = mix(vColor.rgb * 0.22, vColor.rgb, fill);
    float a = vColor.a * max(fill, outline * 0.85);
    if (a < 0.004) discard;
    outColor = vec4(rgb, a);
  } else if (vParams.x > 1.5) {
    // "No": a ring of radius params.y and thickness params.z with a bar across it.
    float r = length(vUv);
    float ring = abs(r - vParams.y) - vParams.z * 0.5;
    float bar = max(abs(dot(vUv, vec2(0.70710678))) - vParams.z * 0.5, r - vParams.y);
    float a = vColor.a * clamp(0.5 - min(ring, bar), 0.0, 1.0);
    if (a < 0.004) discard;
    outColor = vec4(vColor.rgb, a);
  } else {
    vec2 q = abs(vUv) - vParams.yz + vParams.w;
    float dist = length(max(q, 0.0)) + min(max(q.x, q.y), 0.0) - vParams.w;
    float a = vColor.a * clamp(0.5 - dist, 0.0, 1.0);
    if (a < 0.004) discard;
    outColor = vec4(vColor.rgb, a);
  }
}
)";

constexpr int kShapeCount = 6;  // MeshShape values before None
constexpr int kInstanceFloats = 16 + 9 + 4 + 4;
constexpr int kSpriteFloats = 10;  // position, size, colour, kind (0 particle, 1 blob, 2 ring, 3 shade), param
const Vec3 kSunDirection = Vec3{-0.35f, 0.85f, -0.4f}.normalized();  // towards the sun

// The cofactor matrix of the upper 3x3: the inverse transpose times the determinant, which
// turns normals correctly under any scale (the shader normalises); sign-corrected for mirrors.
void normalMatrix(const Mat4& m, float out[9]) {
  auto a = [&](int r, int c) { return m(r, c); };
  float c00 = a(1, 1) * a(2, 2) - a(1, 2) * a(2, 1);
  float c01 = a(1, 2) * a(2, 0) - a(1, 0) * a(2, 2);
  float c02 = a(1, 0) * a(2, 1) - a(1, 1) * a(2, 0);
  float c10 = a(0, 2) * a(2, 1) - a(0, 1) * a(2, 2);
  float c11 = a(0, 0) * a(2, 2) - a(0, 2) * a(2, 0);
  float c12 = a(0, 1) * a(2, 0) - a(0, 0) * a(2, 1);
  float c20 = a(0, 1) * a(1, 2) - a(0, 2) * a(1, 1);
  float c21 = a(0, 2) * a(1, 0) - a(0, 0) * a(1, 2);
  float c22 = a(0, 0) * a(1, 1) - a(0, 1) * a(1, 0);
  float det = a(0, 0) * c00 + a(0, 1) * c01 + a(0, 2) * c02;
  // Column-major mat3 of the cofactor matrix itself: column j holds the cofactors (0..2, j).
  const float cols[9] = {c00, c10, c20, c01, c11, c21, c02, c12, c22};
  // Brought to about unit size: pixel-sized screen-space meshes would give huge cofactors.
  float largest = 0;
  for (float c : cols) largest = std::max(largest, std::abs(c));
  float s = largest > 0 ? 1.0f / largest : 1.0f;
  if (det < 0) s = -s;
  for (int i = 0; i < 9; ++i) out[i] = cols[i] * s;
}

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

bool isFinite(Vec3 v) { return std::isfinite(v.x) && std::isfinite(v.y) && std::isfinite(v.z); }

float footOf(engine::MeshShape shape) {
  switch (shape) {
    case engine::MeshShape::Capsule:
    case engine::MeshShape::Cylinder: return -1;
    case engine::MeshShape::Box:
    case engine::MeshShape::Sphere: return -0.5f;
    default: return 0;
  }
}

}  // namespace

// --- per-frame records ------------------------------------------------------------------------------

struct Renderer::UiVertex {
  float x, y, u, v;
  float r, g, b, a;
  float mode, p1, p2, p3;
};

struct Renderer::Batch {
  int shape = 0;
  GLuint texture = 0;
  bool transparent = false;
  bool uiSpace = false;
  std::vector<float> data;  // kInstanceFloats per instance
  std::vector<std::pair<float, int>> order;  // depth, instance (see-through batches)
  int count() const { return static_cast<int>(data.size() / kInstanceFloats); }
};

// --- setup ----------------------------------------------------------------------------------------

Renderer::Renderer(FontAtlas font) : font_(std::move(font)) {
  auto started = std::chrono::steady_clock::now();
  for (int textured = 0; textured < 2; ++textured) {
    const std::string fragment = std::string("#version 300 es\n") + (textured ? "#define TEXTURED 1\n" : "") + kMeshFragment;
    MeshProgram& mp = meshPrograms_[textured];
    mp.id = gl::buildProgram(kMeshVertex, fragment.c_str(), textured ? "textured mesh" : "mesh");
    mp.viewProj = gl::GetUniformLocation(mp.id, "uViewProj");
    mp.tex = gl::GetUniformLocation(mp.id, "uTexture");
    mp.lightDir = gl::GetUniformLocation(mp.id, "uLightDir");
  }
  skyProgram_ = gl::buildProgram(kSkyVertex, kSkyFragment, "sky");
  skyU_ = {gl::GetUniformLocation(skyProgram_, "uBottom"), gl::GetUniformLocation(skyProgram_, "uTop")};
  spriteProgram_ = gl::buildProgram(kSpriteVertex, kSpriteFragment, "particles");
  uiProgram_ = gl::buildProgram(kUiVertex, kUiFragment, "ui");
  spriteU_ = {gl::GetUniformLocation(spriteProgram_, "uViewProj"), gl::GetUniformLocation(spriteProgram_, "uRight"),
              gl::GetUniformLocation(spriteProgram_, "uUp")};
  uiU_ = {gl::GetUniformLocation(uiProgram_, "uScreen"), gl::GetUniformLocation(uiProgram_, "uFont"),
          gl::GetUniformLocation(uiProgram_, "uEdge"), gl::GetUniformLocation(uiProgram_, "uOrigin")};

  gl::GenBuffers(1, &instanceBuffer_);
  for (int s = 0; s < kShapeCount; ++s) {
    MeshData data = buildMesh(static_cast<engine::MeshShape>(s));
    GpuMesh& m = meshes_[s];
    gl::GenVertexArrays(1, &m.vao);
    gl::BindVertexArray(m.vao);
    gl::GenBuffers(1, &m.vertices);
    gl::BindBuffer(GL_ARRAY_BUFFER, m.vertices);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.vertices.size() * sizeof(MeshVertex)), data.vertices.data(),
                   GL_STATIC_DRAW);
    for (GLuint a = 0; a < 3; ++a) gl::EnableVertexAttribArray(a);
    gl::VertexAttribPointer(0, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, position)));
    gl::VertexAttribPointer(1, 3, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, normal)));
    gl::VertexAttribPointer(2, 2, GL_FLOAT, GL_FALSE, sizeof(MeshVertex), reinterpret_cast<void*>(offsetof(MeshVertex, uv)));
    gl::GenBuffers(1, &m.indices);
    gl::BindBuffer(GL_ELEMENT_ARRAY_BUFFER, m.indices);
    gl::BufferData(GL_ELEMENT_ARRAY_BUFFER, static_cast<GLsizeiptr>(data.indices.size() * sizeof(std::uint16_t)), data.indices.data(),
                   GL_STATIC_DRAW);
    m.indexCount = static_cast<GLsizei>(data.indices.size());
    for (GLuint a = 3; a < 12; ++a) {
      gl::EnableVertexAttribArray(a);
      gl::VertexAttribDivisor(a, 1);
    }
  }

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
  for (GLuint a = 1; a < 5; ++a) {
    gl::EnableVertexAttribArray(a);
    gl::VertexAttribDivisor(a, 1);
  }
  const GLsizei spriteStride = kSpriteFloats * sizeof(float);
  gl::VertexAttribPointer(1, 4, GL_FLOAT, GL_FALSE, spriteStride, nullptr);
  gl::VertexAttribPointer(2, 4, GL_FLOAT, GL_FALSE, spriteStride, reinterpret_cast<void*>(4 * sizeof(float)));
  gl::VertexAttribPointer(3, 1, GL_FLOAT, GL_FALSE, spriteStride, reinterpret_cast<void*>(8 * sizeof(float)));
  gl::VertexAttribPointer(4, 1, GL_FLOAT, GL_FALSE, spriteStride, reinterpret_cast<void*>(9 * sizeof(float)));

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

  gl::PixelStorei(GL_UNPACK_ALIGNMENT, 1);
  const std::uint8_t white[4] = {255, 255, 255, 255};
  gl::GenTextures(1, &whiteTexture_);
  gl::BindTexture(GL_TEXTURE_2D, whiteTexture_);
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_RGBA8, 1, 1, 0, GL_RGBA, GL_UNSIGNED_BYTE, white);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_NEAREST);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_NEAREST);
  gl::GenTextures(1, &fontTexture_);
  gl::BindTexture(GL_TEXTURE_2D, fontTexture_);
  gl::TexImage2D(GL_TEXTURE_2D, 0, GL_R8, font_.width(), font_.height(), 0, GL_RED, GL_UNSIGNED_BYTE, font_.pixels().data());
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
  gl::TexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
  warmUp();
  gl::Finish();
  setupMs_ = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - started).count();
}

void Renderer::warmUp() {
  // Drivers (a software rasteriser above all) finish a program only at its first draw in each
  // state. One invisible draw of every pipeline, in the states real frames use, moves that work
  // here, out of the first frame.
  const float zero[kInstanceFloats] = {};  // a zero model matrix: every vertex at one point
  gl::BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
  gl::BufferData(GL_ARRAY_BUFFER, sizeof zero, zero, GL_STREAM_DRAW);
  instanceCapacity_ = sizeof zero;
  Batch batch;
  batch.data.assign(zero, zero + kInstanceFloats);
  const Mat4 identity = Mat4::identity();
  for (int textured = 0; textured < 2; ++textured)
    for (int transparent = 0; transparent < 2; ++transparent) {
      batch.texture = textured ? fontTexture_ : whiteTexture_;
      batch.transparent = transparent != 0;
      ranges_.assign(1, Range{&batch, 0});
      drawMeshes(identity, false, transparent != 0);
    }
  ranges_.clear();
  drawSky({0, 0, 0, 1}, {0, 0, 0, 1});
  spriteData_.assign(kSpriteFloats, 0.0f);
  drawSprites(identity, {1, 0, 0}, {0, 1, 0});
  spriteData_.clear();
  ui_.assign(3, UiVertex{});
  drawUi();
  ui_.clear();
  gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  stats_ = {};
}

Renderer::~Renderer() {
  for (GpuMesh& m : meshes_) {
    gl::DeleteVertexArrays(1, &m.vao);
    gl::DeleteBuffers(1, &m.vertices);
    gl::DeleteBuffers(1, &m.indices);
  }
  GLuint buffers[] = {instanceBuffer_, spriteCorners_, spriteBuffer_, uiBuffer_};
  gl::DeleteBuffers(4, buffers);
  GLuint vaos[] = {spriteVao_, uiVao_, skyVao_};
  gl::DeleteVertexArrays(3, vaos);
  for (auto& [key, t] : textures_) gl::DeleteTextures(1, &t.id);
  GLuint own[] = {whiteTexture_, fontTexture_};
  gl::DeleteTextures(2, own);
  for (const MeshProgram& mp : meshPrograms_) gl::DeleteProgram(mp.id);
  gl::DeleteProgram(skyProgram_);
  gl::DeleteProgram(spriteProgram_);
  gl::DeleteProgram(uiProgram_);
}

void Renderer::setViewport(int width, int height) {
  width_ = std::max(1, width);
  height_ = std::max(1, height);
}

// --- gathering ------------------------------------------------------------------------------------

void Renderer::collect(engine::Engine& eng) {
  for (Batch& b : batches_) {
    b.data.clear();
    b.order.clear();
  }
  particles_.clear();
  spriteData_.clear();
  ui_.clear();
  buttonRects_.clear();
  const double now = eng.time().time;
  for (engine::Scene* scene : {&eng.activeScene(), &eng.persistentScene()})
    for (const auto& root : scene->roots()) visit(*root, now);
  addTapMarks(eng);
}

void Renderer::addTapMarks(engine::Engine& eng) {
  floorMarks_.clear();
  screenMarks_.clear();
  gatherTapMarks(eng, buttonRects_, floorMarks_, screenMarks_);
  // Under the members' shadows and the particles: the shade goes first.
  std::vector<float>& marks = markScratch_;
  marks.clear();
  for (const FloorMark& m : floorMarks_)
    marks.insert(marks.end(), {m.centre.x, m.centre.y, m.centre.z, m.size, m.color.r, m.color.g, m.color.b, m.color.a,
                               static_cast<float>(m.kind), m.param});
  spriteData_.insert(spriteData_.begin(), marks.begin(), marks.end());
  // Over everything else on the screen: a dark rim under a light sign reads on any ground.
  for (const ScreenMark& m : screenMarks_) {
    addSign(m.centre, m.radius, m.thickness + 5, Rgba{0.05f, 0.05f, 0.08f, 0.55f * m.color.a});
    addSign(m.centre, m.radius, m.thickness, m.color);
  }
}

void Renderer::addSign(Vec2 centre, float radius, float thickness, Rgba c) {
  const float half = radius + thickness + 2;
  auto v = [&](float dx, float dy) {
    ui_.push_back({centre.x + dx, centre.y + dy, dx, dy, c.r, c.g, c.b, c.a, 2, radius, thickness, 0});
  };
  v(-half, -half), v(half, -half), v(half, half), v(-half, -half), v(half, half), v(-half, half);
}

void Renderer::visit(const engine::SceneNode& node, double time) {
  if (!node.activeInHierarchy()) return;
  // Backdrops and buttons go under the labels of the same node, whatever the component order.
  const engine::Animator* animator = nullptr;
  for (const auto& c : node.components()) {
    if (c->isDestroyed() || !c->enabled()) {
      if (!c->isDestroyed() && !animator) animator = dynamic_cast<const engine::Animator*>(c.get());
      continue;
    }
    if (dynamic_cast<const engine::CanvasGroup*>(c.get())) addPanel(node);
    else if (auto* button = dynamic_cast<const engine::UiButton*>(c.get())) addButton(node, *button);
    else if (!animator) animator = dynamic_cast<const engine::Animator*>(c.get());
  }
  if (animator && node.layer() != engine::kUiLayer) addShadow(node);
  for (const auto& c : node.components()) {
    if (c->isDestroyed() || !c->enabled()) continue;
    engine::SceneComponent* comp = c.get();
    if (auto* mesh = dynamic_cast<engine::MeshRenderer*>(comp)) {
      addMesh(node, *mesh, time);
    } else if (auto* label = dynamic_cast<engine::TextLabel*>(comp)) {
      addLabel(node, *label);
    } else if (auto* fx = dynamic_cast<engine::ParticleEffect*>(comp)) {
      collectParticles(*fx, node.position(), time, static_cast<std::uint32_t>(fx->id()), particles_);
    }
  }
  for (const auto& child : node.children()) visit(*child, time);
}

void Renderer::addShadow(const engine::SceneNode& member) {
  // A soft dark blob at a member's feet keeps crowds readable from the camera's height.
  Vec3 foot = member.position();
  Vec3 scale = member.lossyScale();
  float radius = 0.4f;
  if (const auto* mesh = member.getComponent<engine::MeshRenderer>()) {
    foot = foot + Vec3{0, footOf(mesh->mesh) * std::abs(scale.y), 0};
    radius = 0.5f * std::max(std::abs(scale.x), std::abs(scale.z));
  } else if (const auto* capsule = member.getComponent<engine::CapsuleCollider>()) {
    radius = capsule->radius() * std::max(std::abs(scale.x), std::abs(scale.z));
  } else if (!member.getComponentInChildren<engine::MeshRenderer>()) {
    return;
  }
  if (!isFinite(foot) || !std::isfinite(radius)) return;
  foot.y += 0.03f;  // just above the floor it stands on
  spriteData_.insert(spriteData_.end(), {foot.x, foot.y, foot.z, radius * 3.2f, 0, 0, 0, 0.35f, 1, 0});
}

void Renderer::addMesh(const engine::SceneNode& node, engine::MeshRenderer& mesh, double time) {
  if (!mesh.visible || mesh.mesh == engine::MeshShape::None) return;
  const bool uiSpace = node.layer() == engine::kUiLayer;
  Vec3 position = node.position();
  Vec3 scale = node.lossyScale();
  if (!isFinite(position) || !isFinite(scale)) return;
  Mat4 model = Mat4::trs(position, node.rotation(), scale);

  // A member with a controller on its node (or its parent) moves as the controller's state says.
  const engine::SceneNode* animated = &node;
  const engine::Animator* animator = node.getComponent<engine::Animator>();
  if (!animator && node.parent()) {
    animated = node.parent();
    animator = animated->getComponent<engine::Animator>();
  }
  if (animator && animator->enabled() && !uiSpace) {
    const float phase = static_cast<float>((static_cast<std::uint32_t>(animated->id()) * 2654435761u) % 1000u) / 1000.0f;
    if (animated == &node) {
      // The mesh is the member: pose it in its own (scaled) frame, about the bottom of the shape.
      model = model * animationPose(*animator, time, phase, footOf(mesh.mesh), 2.0f);
    } else {
      // The meshes are the member's parts: pose them together about the member's origin, its feet,
      // in world units (the member's node may carry any scale).
      float height = 1.8f;
      if (const auto* capsule = animated->getComponent<engine::CapsuleCollider>())
        height = capsule->height() * std::abs(animated->lossyScale().y);
      Mat4 pivot = Mat4::trs(animated->position(), animated->rotation(), {1, 1, 1});
      model = pivot * animationPose(*animator, time, phase, 0.0f, height) * pivot.inverse() * model;
    }
  }

  std::shared_ptr<engine::Material> material = mesh.shownMaterial();
  Rgba color = material ? material->color() : Rgba::white();
  GLuint texture = whiteTexture_;
  Vec2 uvScale{1, 1}, uvOffset{0, 0};
  if (material) {
    if (auto tex = material->mainTexture()) {
      texture = textureFor(tex);
      uvScale = material->mainTextureScale();
      uvOffset = material->mainTextureOffset();
    }
  }
  if (!(color.a > 0.002f)) return;
  const bool transparent = color.a < 0.998f;
  const int shape = static_cast<int>(mesh.mesh);

  Batch* batch = nullptr;
  for (Batch& b : batches_)
    if (b.shape == shape && b.texture == texture && b.transparent == transparent && b.uiSpace == uiSpace) batch = &b;
  if (!batch) {
    batches_.emplace_back();
    batch = &batches_.back();
    batch->shape = shape;
    batch->texture = texture;
    batch->transparent = transparent;
    batch->uiSpace = uiSpace;
  }
  float normals[9];
  normalMatrix(model, normals);
  if (transparent) {
    float depth = dot(position - cameraPosition_, cameraForward_);
    batch->order.emplace_back(depth, batch->count());
  }
  batch->data.insert(batch->data.end(), model.m.begin(), model.m.end());
  batch->data.insert(batch->data.end(), normals, normals + 9);
  batch->data.insert(batch->data.end(), {color.r, color.g, color.b, color.a, uvScale.x, uvScale.y, uvOffset.x, uvOffset.y});
}

void Renderer::addLabel(const engine::SceneNode& node, const engine::TextLabel& label) {
  const float alpha = engine::CanvasGroup::alphaAt(node);
  if (label.text.empty() || !(alpha * label.color.a > 0.002f)) return;
  Vec3 p = node.position();
  Vec3 s = node.lossyScale();
  const float scale = std::abs(s.y);
  if (!isFinite(p) || !std::isfinite(scale) || scale < 1e-4f || !(label.fontSize > 0)) return;
  const bool rich = dynamic_cast<const engine::RichTextLabel*>(&label) != nullptr;
  runScratch_ = rich ? richRuns(label.text, label.color, label.fontSize) : plainRuns(label.text, label.color, label.fontSize);
  glyphScratch_.clear();
  layoutText(font_, runScratch_, label.alignment, {p.x, p.y}, scale, glyphScratch_);
  addGlyphs(glyphScratch_, alpha);
}

void Renderer::addButton(const engine::SceneNode& node, const engine::UiButton& button) {
  const float alpha = engine::CanvasGroup::alphaAt(node);
  if (!(alpha > 0.002f)) return;
  Vec3 p = node.position();
  Vec3 s = node.lossyScale();
  Vec2 half{std::abs(button.size.x * s.x) / 2, std::abs(button.size.y * s.y) / 2};
  if (!isFinite(p) || !std::isfinite(half.x) || !std::isfinite(half.y)) return;
  const bool live = button.acceptsClicks();
  buttonRects_.push_back({{p.x - half.x, p.y - half.y}, {p.x + half.x, p.y + half.y}});
  Rgba face = live ? Rgba{0.18f, 0.72f, 0.36f, 1} : Rgba{0.45f, 0.5f, 0.47f, 1};
  Rgba rim{face.r * 0.55f, face.g * 0.55f, face.b * 0.55f, alpha};
  face.a = alpha;
  const float radius = std::min(half.x, half.y) * 0.45f;
  const float depth = std::min(8.0f, half.y * 0.15f);
  addRect({p.x - half.x, p.y - half.y - depth}, {p.x + half.x, p.y + half.y - depth}, rim, radius);
  addRect({p.x - half.x, p.y - half.y}, {p.x + half.x, p.y + half.y}, face, radius);
}

void Renderer::panelBounds(const engine::SceneNode& node, Vec2& lo, Vec2& hi, bool& any) {
  if (!node.activeInHierarchy()) return;
  for (const auto& c : node.components()) {
    if (c->isDestroyed() || !c->enabled()) continue;
    Vec3 p = node.position();
    Vec3 s = node.lossyScale();
    if (!isFinite(p) || !isFinite(s)) continue;
    Vec2 half{};
    if (auto* button = dynamic_cast<const engine::UiButton*>(c.get())) {
      half = {std::abs(button->size.x * s.x) / 2, std::abs(button->size.y * s.y) / 2};
      lo = any ? Vec2{std::min(lo.x, p.x - half.x), std::min(lo.y, p.y - half.y)} : Vec2{p.x - half.x, p.y - half.y};
      hi = any ? Vec2{std::max(hi.x, p.x + half.x), std::max(hi.y, p.y + half.y)} : Vec2{p.x + half.x, p.y + half.y};
      any = true;
    } else if (auto* label = dynamic_cast<const engine::TextLabel*>(c.get())) {
      if (label->plainText().empty()) continue;
      std::vector<GlyphQuad> quads;
      layoutText(font_, plainRuns(label->plainText(), label->color, label->fontSize), label->alignment, {p.x, p.y},
                 std::abs(s.y), quads);
      for (const GlyphQuad& q : quads) {
        lo = any ? Vec2{std::min(lo.x, q.min.x), std::min(lo.y, q.min.y)} : q.min;
        hi = any ? Vec2{std::max(hi.x, q.max.x), std::max(hi.y, q.max.y)} : q.max;
        any = true;
      }
    }
  }
  for (const auto& child : node.children()) panelBounds(*child, lo, hi, any);
}

void Renderer::addPanel(const engine::SceneNode& node) {
  // A group that holds buttons is a panel (win, fail): a backdrop behind its content keeps
  // the texts readable over the 3D view.
  if (!node.getComponentInChildren<engine::UiButton>()) return;
  const float alpha = engine::CanvasGroup::alphaAt(node);
  if (!(alpha > 0.002f)) return;
  Vec2 lo{}, hi{};
  bool any = false;
  panelBounds(node, lo, hi, any);
  if (!any) return;
  const float pad = 48;
  // Dim the whole view a little, then a rounded card behind the panel's content.
  const Vec2 corner{static_cast<float>(engine::Screen::left()), static_cast<float>(engine::Screen::bottom())};
  addRect(corner, corner + Vec2{static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height())},
          {0.02f, 0.03f, 0.08f, 0.35f * alpha}, 0);
  addRect({lo.x - pad, lo.y - pad}, {hi.x + pad, hi.y + pad}, {0.08f, 0.1f, 0.22f, 0.82f * alpha}, 36);
}

void Renderer::addRect(Vec2 lo, Vec2 hi, Rgba c, float radius) {
  const Vec2 centre = (lo + hi) * 0.5f;
  const Vec2 half = (hi - lo) * 0.5f;
  radius = std::min({radius, half.x, half.y});
  auto v = [&](float x, float y) {
    ui_.push_back({x, y, x - centre.x, y - centre.y, c.r, c.g, c.b, c.a, 1, half.x, half.y, radius});
  };
  v(lo.x, lo.y), v(hi.x, lo.y), v(hi.x, hi.y), v(lo.x, lo.y), v(hi.x, hi.y), v(lo.x, hi.y);
}

void Renderer::addGlyphs(const std::vector<GlyphQuad>& quads, float alpha) {
  for (const GlyphQuad& q : quads) {
    Rgba c = q.color;
    c.a *= alpha;
    // Outline about 2.5 atlas pixels wide, bold thickens the fill by about 1.
    const float outline = 2.5f * font_.distancePerPixel();
    const float weight = q.bold ? 1.0f * font_.distancePerPixel() : 0.0f;
    auto v = [&](float x, float y, float u, float vv) {
      ui_.push_back({x, y, u, vv, c.r, c.g, c.b, c.a, 0, weight, outline, 0});
    };
    const float skew = q.skew;
    v(q.min.x, q.min.y, q.uvMin.x, q.uvMin.y);
    v(q.max.x, q.min.y, q.uvMax.x, q.uvMin.y);
    v(q.max.x + skew, q.max.y, q.uvMax.x, q.uvMax.y);
    v(q.min.x, q.min.y, q.uvMin.x, q.uvMin.y);
    v(q.max.x + skew, q.max.y, q.uvMax.x, q.uvMax.y);
    v(q.min.x + skew, q.max.y, q.uvMin.x, q.uvMax.y);
    ++stats_.glyphs;
  }
}

// --- textures -------------------------------------------------------------------------------------

GLuint Renderer::textureFor(const std::shared_ptr<engine::Texture2D>& texture) {
  GpuTexture& t = textures_[texture.get()];
  if (t.source.expired() || t.source.lock() != texture) {
    // A new texture, or a new one at the address of one that is gone.
    if (!t.id) gl::GenTextures(1, &t.id);
    t.source = texture;
    t.version = ~0ull;
  }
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
  drewLast_ = drawing_;
  if (!drawing_) return;
  engine::Engine* eng = engine::Engine::tryCurrent();
  stats_ = {};
  gl::Viewport(0, 0, width_, height_);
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
  gl::ClearColor(background.r, background.g, background.b, 1);
  gl::Clear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  if (!eng) return;

  collect(*eng);
  if (camera) {
    auto mixTo = [](Rgba a, Rgba b, float t) { return Rgba{a.r + (b.r - a.r) * t, a.g + (b.g - a.g) * t, a.b + (b.b - a.b) * t, 1}; };
    uploadMeshes(false);
    drawMeshes(viewProj, false, false);
    drawSky(mixTo(background, Rgba::black(), 0.12f), mixTo(background, Rgba::white(), 0.22f));
    drawMeshes(viewProj, false, true);
    drawSprites(viewProj, right, up);
  }
  uploadMeshes(true);
  const Mat4 screen = screenOrtho(static_cast<float>(engine::Screen::left()), static_cast<float>(engine::Screen::bottom()),
                                  static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height()));
  drawMeshes(screen, true, false);
  drawMeshes(screen, true, true);
  drawUi();
  dropStaleTextures();
}

void Renderer::drawSky(Rgba bottom, Rgba top) {
  gl::UseProgram(skyProgram_);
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

void Renderer::uploadUi(const std::vector<UiVertex>& vertices) {
  const std::size_t bytes = vertices.size() * sizeof(UiVertex);
  if (bytes > uiCapacity_) {
    uiCapacity_ = std::max(bytes, uiCapacity_ * 2);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(uiCapacity_), nullptr, GL_STREAM_DRAW);
  }
  gl::BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), vertices.data());
}

void Renderer::uploadMeshes(bool uiSpace) {
  // Opaque batches first, then see-through ones, their instances far to near.
  instanceData_.clear();
  ranges_.clear();
  for (int pass = 0; pass < 2; ++pass)
    for (Batch& b : batches_) {
      if (b.uiSpace != uiSpace || b.data.empty() || b.transparent != (pass == 1)) continue;
      ranges_.push_back({&b, instanceData_.size() * sizeof(float)});
      if (b.transparent) {
        std::sort(b.order.begin(), b.order.end(), [](const auto& x, const auto& y) { return x.first > y.first; });
        for (const auto& [depth, index] : b.order)
          instanceData_.insert(instanceData_.end(), b.data.begin() + index * kInstanceFloats,
                               b.data.begin() + (index + 1) * kInstanceFloats);
      } else {
        instanceData_.insert(instanceData_.end(), b.data.begin(), b.data.end());
      }
    }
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
  for (const Range& r : ranges_) any = any || r.batch->transparent == transparent;
  if (!any) return;
  const Vec3 light = uiSpace ? Vec3{-0.3f, 0.5f, -0.8f}.normalized() : kSunDirection;
  gl::ActiveTexture(GL_TEXTURE0);
  gl::Enable(GL_DEPTH_TEST);
  gl::DepthFunc(GL_LEQUAL);
  if (uiSpace && !transparent) gl::Clear(GL_DEPTH_BUFFER_BIT);
  gl::CullFace(GL_BACK);
  gl::FrontFace(GL_CW);
  if (transparent) {
    gl::Enable(GL_BLEND);
    gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
    gl::DepthMask(GL_FALSE);
  } else {
    gl::Disable(GL_BLEND);
    gl::DepthMask(GL_TRUE);
  }
  const GLsizei stride = kInstanceFloats * sizeof(float);
  GLuint current = 0;
  for (const Range& r : ranges_) {
    const Batch& b = *r.batch;
    if (b.transparent != transparent) continue;
    const MeshProgram& mp = meshPrograms_[b.texture != whiteTexture_ ? 1 : 0];
    if (mp.id != current) {
      current = mp.id;
      gl::UseProgram(mp.id);
      gl::UniformMatrix4fv(mp.viewProj, 1, GL_FALSE, viewProj.m.data());
      gl::Uniform1i(mp.tex, 0);
      gl::Uniform3f(mp.lightDir, light.x, light.y, light.z);
    }
    // Planes and quads are seen from both sides.
    const bool flat = b.shape == static_cast<int>(engine::MeshShape::Plane) || b.shape == static_cast<int>(engine::MeshShape::Quad);
    if (flat) gl::Disable(GL_CULL_FACE);
    else gl::Enable(GL_CULL_FACE);
    const GpuMesh& m = meshes_[b.shape];
    gl::BindVertexArray(m.vao);
    gl::BindBuffer(GL_ARRAY_BUFFER, instanceBuffer_);
    auto at = [&](std::size_t floats) { return reinterpret_cast<void*>(r.offset + floats * sizeof(float)); };
    for (int col = 0; col < 4; ++col) gl::VertexAttribPointer(3 + col, 4, GL_FLOAT, GL_FALSE, stride, at(col * 4));
    for (int col = 0; col < 3; ++col) gl::VertexAttribPointer(7 + col, 3, GL_FLOAT, GL_FALSE, stride, at(16 + col * 3));
    gl::VertexAttribPointer(10, 4, GL_FLOAT, GL_FALSE, stride, at(25));
    gl::VertexAttribPointer(11, 4, GL_FLOAT, GL_FALSE, stride, at(29));
    gl::BindTexture(GL_TEXTURE_2D, b.texture);
    gl::DrawElementsInstanced(GL_TRIANGLES, m.indexCount, GL_UNSIGNED_SHORT, nullptr, b.count());
    ++stats_.drawCalls;
    stats_.meshInstances += b.count();
  }
  gl::DepthMask(GL_TRUE);
  gl::Disable(GL_CULL_FACE);
  gl::Disable(GL_BLEND);
}

void Renderer::drawSprites(const Mat4& viewProj, Vec3 right, Vec3 up) {
  for (const Particle& p : particles_)
    spriteData_.insert(spriteData_.end(), {p.position.x, p.position.y, p.position.z, p.size, p.color.r, p.color.g, p.color.b, p.color.a, 0, 0});
  stats_.particles = static_cast<int>(particles_.size());
  if (spriteData_.empty()) return;
  const std::size_t bytes = spriteData_.size() * sizeof(float);
  gl::BindBuffer(GL_ARRAY_BUFFER, spriteBuffer_);
  if (bytes > spriteCapacity_) {
    spriteCapacity_ = std::max(bytes, spriteCapacity_ * 2);
    gl::BufferData(GL_ARRAY_BUFFER, static_cast<GLsizeiptr>(spriteCapacity_), nullptr, GL_STREAM_DRAW);
  }
  gl::BufferSubData(GL_ARRAY_BUFFER, 0, static_cast<GLsizeiptr>(bytes), spriteData_.data());
  gl::UseProgram(spriteProgram_);
  gl::UniformMatrix4fv(spriteU_.viewProj, 1, GL_FALSE, viewProj.m.data());
  gl::Uniform3f(spriteU_.right, right.x, right.y, right.z);
  gl::Uniform3f(spriteU_.up, up.x, up.y, up.z);
  gl::Enable(GL_DEPTH_TEST);
  gl::DepthMask(GL_FALSE);
  gl::Enable(GL_BLEND);
  gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  gl::BindVertexArray(spriteVao_);
  gl::DrawArraysInstanced(GL_TRIANGLE_STRIP, 0, 4, static_cast<GLsizei>(spriteData_.size() / kSpriteFloats));
  ++stats_.drawCalls;
  gl::DepthMask(GL_TRUE);
  gl::Disable(GL_BLEND);
}

void Renderer::drawUi() {
  if (ui_.empty()) return;
  gl::Disable(GL_DEPTH_TEST);
  gl::Enable(GL_BLEND);
  gl::BlendFuncSeparate(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA, GL_ONE, GL_ONE_MINUS_SRC_ALPHA);
  gl::UseProgram(uiProgram_);
  gl::ActiveTexture(GL_TEXTURE0);
  gl::BindTexture(GL_TEXTURE_2D, fontTexture_);
  gl::Uniform1i(uiU_.font, 0);
  gl::Uniform1f(uiU_.edge, font_.edgeValue());
  gl::BindVertexArray(uiVao_);
  gl::Uniform2f(uiU_.screen, static_cast<float>(engine::Screen::width()), static_cast<float>(engine::Screen::height()));
  gl::Uniform2f(uiU_.origin, static_cast<float>(engine::Screen::left()), static_cast<float>(engine::Screen::bottom()));
  gl::BindBuffer(GL_ARRAY_BUFFER, uiBuffer_);
  uploadUi(ui_);
  gl::DrawArrays(GL_TRIANGLES, 0, static_cast<GLsizei>(ui_.size()));
  ++stats_.drawCalls;
  gl::Disable(GL_BLEND);
}

std::vector<std::uint8_t> Renderer::readPixels() const {
  std::vector<std::uint8_t> rows(static_cast<std::size_t>(width_) * height_ * 4);
  gl::PixelStorei(GL_PACK_ALIGNMENT, 1);
  gl::ReadPixels(0, 0, width_, height_, GL_RGBA, GL_UNSIGNED_BYTE, rows.data());
  // GL's first row is the bottom one.
  std::vector<std::uint8_t> out(rows.size());
  const std::size_t stride = static_cast<std::size_t>(width_) * 4;
  for (int y = 0; y < height_; ++y)
    std::memcpy(out.data() + y * stride, rows.data() + (height_ - 1 - y) * stride, stride);
  for (std::size_t i = 3; i < out.size(); i += 4) out[i] = 255;
  return out;
}

}  // namespace render
