#pragma once
// The renderer: draws what the running engine's scenes hold, through OpenGL ES 3.0, and changes
// nothing of them. Installed as an engine system, it draws in step 8 of every frame.
//
// What it draws, in this order:
//   1. every opaque MeshRenderer on an active node, instanced: one draw per (shape, texture), lit
//      by one sun and a sky/ground ambient; crowd members with an enabled Animator move as its
//      current state says (Poses.h); then every ModelRenderer's model (ModelRenderer.h), one
//      draw per mesh of a model, skinned meshes posed on the GPU from a texture of joint
//      matrices, so that a crowd of people is one draw;
//   2. the main camera's background where nothing covers it, a soft vertical gradient of its
//      background colour; then the see-through meshes, far to near;
//   3. blob shadows under animated members and the particles of every particle effect
//      (Particles.h), one draw together;
//   4. screen space, over the 3D view: MeshRenderers on nodes of the UI layer (engine::kUiLayer; their
//      world position and scale are pixels), then, in scene order, panel backdrops (behind a
//      CanvasGroup that holds buttons), buttons, text labels and rich-text labels, one draw.
// The taps' feedback (TapMarks.h) joins steps 3 and 4: the shade beyond reach and the landing
// rings lie on the floor under the shadows, the "no" signs of refused taps go over the UI.
//
// Each frame is gathered first into a DrawList (DrawList.cpp, no GL calls), then drawn
// (Renderer.cpp); the programs' text is in Shaders.cpp.
//
// Screen space uses engine::Screen's pixels (origin bottom-left), which the front end sets; the
// drawable may have another size (the whole screen space is stretched onto it). Alpha of UI
// below canvas groups is multiplied by CanvasGroup::alphaAt.

#include <cstdint>
#include <memory>
#include <unordered_map>
#include <vector>

#include "engine/loop/Engine.h"
#include "engine/math/Color.h"
#include "engine/math/Mat4.h"
#include "engine/records/MeshRenderer.h"
#include "engine/resources/Texture2D.h"
#include "render/DrawList.h"
#include "render/Font.h"
#include "render/GlApi.h"
#include "render/Particles.h"
#include "render/TapMarks.h"

namespace engine {
class SceneNode;
class TextLabel;
class UiButton;
}  // namespace engine

namespace render {

/// The renderer's programs, handed to the driver ahead of the renderer (gl::PendingProgram): the
/// page starts them as soon as it has a context and builds the renderer once its level is read,
/// so the driver compiles while the game reads. What is not taken by a renderer is released.
class RendererPrograms {
 public:
  /// Starts every program in the GL context that is current.
  static RendererPrograms start();
  RendererPrograms(RendererPrograms&& other) noexcept : pending_(std::move(other.pending_)) { other.pending_.clear(); }
  RendererPrograms& operator=(RendererPrograms&&) = delete;
  ~RendererPrograms();

 private:
  friend class Renderer;
  RendererPrograms() = default;
  std::vector<gl::PendingProgram> pending_;  // meshes (2), models (2), sky, sprites, UI modes
};

class Renderer final : public engine::EngineSystem {
 public:
  /// What the last frame took.
  struct Stats {
    int drawCalls = 0;
    int meshInstances = 0;
    int particles = 0;
    int glyphs = 0;
  };

  /// Compiles the shaders (or finishes those started) and uploads meshes and the font in the GL
  /// context that is current. Throws std::runtime_error naming what failed (a shader the driver
  /// refuses).
  explicit Renderer(FontAtlas font, RendererPrograms programs = RendererPrograms::start());
  ~Renderer() override;
  Renderer(const Renderer&) = delete;
  Renderer& operator=(const Renderer&) = delete;

  /// The drawable's size in pixels (the window's framebuffer).
  void setViewport(int width, int height);
  /// Draws the running engine's scenes (frame step 8).
  void draw() override;
  /// Turns drawing on or off (off: draw() does nothing). Pictures of one frame skip the others.
  void setDrawing(bool on) { drawing_ = on; }
  /// Whether the last draw() call drew.
  bool drewLastFrame() const { return drewLast_; }
  /// The pixels of the drawable as drawn last, RGBA8, top row first.
  std::vector<std::uint8_t> readPixels() const;

  const Stats& stats() const { return stats_; }          ///< counts of the last frame
  double setupMilliseconds() const { return setupMs_; }  ///< shader compile and uploads
  const FontAtlas& font() const { return font_; }

 private:
  struct GpuMesh {
    GLuint vao = 0, vertices = 0, indices = 0;
    GLsizei indexCount = 0;
  };
  struct GpuTexture {
    GLuint id = 0;
    std::uint64_t version = ~0ull;
    std::weak_ptr<engine::Texture2D> source;
  };

  void warmUp();
  void drawSky(engine::Rgba bottom, engine::Rgba top);
  void uploadMeshes(bool uiSpace);
  void drawMeshes(const engine::Mat4& viewProj, bool uiSpace, bool transparent);
  void drawSprites(const engine::Mat4& viewProj, engine::Vec3 right, engine::Vec3 up);
  void drawModels(const engine::Mat4& viewProj);
  void drawUi();
  void uploadUi(const std::vector<UiVertex>& vertices);
  GLuint textureFor(const std::shared_ptr<engine::Texture2D>& texture);
  GLuint textureOf(const MeshBatch& batch);  // its texture uploaded, or the white one
  void dropStaleTextures();

  FontAtlas font_;
  bool drawing_ = true, drewLast_ = false;
  int width_ = 1, height_ = 1;
  Stats stats_;
  double setupMs_ = 0;

  struct MeshProgram {
    GLuint id = 0;
    GLint viewProj = -1, tex = -1, lightDir = -1, veil = -1;
  };
  MeshProgram meshPrograms_[2];  // plain colour, textured
  GLuint skyProgram_ = 0;
  struct {
    GLint bottom, top, veil;
  } skyU_{};
  // One program per kind of sprite and per mode of UI quad (see Shaders.cpp), drawn in runs of
  // one kind in the order they were gathered.
  static constexpr int kSpriteKinds = 4, kUiModes = 4;
  struct SpriteProgram {
    GLuint id = 0;
    GLint viewProj = -1, right = -1, up = -1, veil = -1;
  };
  SpriteProgram spritePrograms_[kSpriteKinds];
  struct UiProgram {
    GLuint id = 0;
    GLint screen = -1, font = -1, edge = -1, origin = -1, veil = -1;
  };
  UiProgram uiPrograms_[kUiModes];
  GpuMesh meshes_[6];
  struct ModelProgram {
    GLuint id = 0;
    GLint viewProj = -1, lightDir = -1, joints = -1, veil = -1;
  };
  ModelProgram modelPrograms_[2];  // static, skinned
  struct GpuModelMesh {
    GpuMesh mesh;
    std::shared_ptr<const engine::Model> model;  // keeps the mesh it was made from alive
  };
  const GpuMesh& gpuMeshOf(const ModelBatch& batch);
  void uploadModelMesh(const std::shared_ptr<const engine::Model>& model, int index, bool skinned);
  std::unordered_map<const engine::Mesh*, GpuModelMesh> modelMeshes_;
  GLuint jointTexture_ = 0, modelInstanceBuffer_ = 0;
  int jointRows_ = 0;
  std::vector<std::size_t> modelOffsets_;  // bytes into the model instance buffer, per batch
  std::size_t modelInstanceCapacity_ = 0;
  GLuint instanceBuffer_ = 0;
  std::size_t instanceCapacity_ = 0;
  GLuint spriteVao_ = 0, spriteCorners_ = 0, spriteBuffer_ = 0, skyVao_ = 0;
  GLuint shadeVao_ = 0, shadeRing_ = 0;  // the band the floor's shade is drawn in
  GLsizei shadeVertexCount_ = 0;
  std::size_t spriteCapacity_ = 0;
  GLuint uiVao_ = 0, uiBuffer_ = 0;
  std::size_t uiCapacity_ = 0;
  GLuint whiteTexture_ = 0, fontTexture_ = 0;
  std::unordered_map<const engine::Texture2D*, GpuTexture> textures_;
  std::int64_t framesSinceSweep_ = 0;

  // What a frame draws: gathered first, then drawn (the ranges into the instance buffer).
  DrawList list_;
  struct Range {
    const MeshBatch* batch;
    std::size_t offset;  // bytes into the instance buffer
    GLuint texture;
  };
  std::vector<Range> ranges_;
  std::vector<float> instanceData_;
  engine::Rgba clearColor_{};
  engine::Rgba worldVeil_{0, 0, 0, 0};  // every veil of the frame: over the 3D view and the screen's meshes
  void setVeil(GLint location, engine::Rgba veil) const;
  engine::Vec3 cameraForward_{0, 0, 1};
  engine::Vec3 cameraPosition_{};
};

}  // namespace render
