#pragma once
// What one frame draws, gathered from the running engine's scenes with no GL call (the renderer
// draws it; tests look at it without a GL context): mesh instances batched by (shape, texture,
// see-through, screen space), sprites (blob shadows, particles, the taps' floor marks), and the
// screen-space UI's vertices (panel backdrops, buttons, text, "no" signs). Renderer.h tells the
// order it is drawn in.
//
// The lists are kept between frames, so that a steady frame allocates nothing.

#include <cstdint>
#include <map>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "engine/loop/Engine.h"
#include "engine/math/Color.h"
#include "engine/records/AnimationSampler.h"
#include "engine/records/MeshRenderer.h"
#include "engine/resources/Model.h"
#include "engine/resources/Texture2D.h"
#include "render/Font.h"
#include "render/Particles.h"
#include "render/TapMarks.h"

namespace engine {
class ModelRenderer;
class SceneNode;
class TextLabel;
class UiButton;
}  // namespace engine

namespace render {

/// Floats per mesh instance: model matrix (16), normal matrix (9), colour (4), uv scale and offset (4).
inline constexpr int kInstanceFloats = 16 + 9 + 4 + 4;
/// Floats per sprite: position, size, colour, kind (0 particle, 1 blob, 2 ring, 3 shade), param.
inline constexpr int kSpriteFloats = 10;

/// Floats per instance of a skinned model mesh: the "Team" colour (4), then the index of the
/// instance's first texel in the joint texture (each joint: three texels, the rows of its
/// skinning matrix in world space).
inline constexpr int kSkinnedFloats = 5;
/// Width of the joint texture in texels (RGBA32F); it grows in rows.
inline constexpr int kJointTextureWidth = 1024;

/// One vertex of the screen-space UI: pixels, the shape's own coordinates (uv of a glyph, or
/// pixels from the centre), colour, and the mode with its parameters (see the UI shader).
struct UiVertex {
  float x, y, u, v;
  float r, g, b, a;
  float mode, p1, p2, p3;
};

/// Instances of one shape with one texture, drawn in one call.
struct MeshBatch {
  int shape = 0;
  const engine::Texture2D* texture = nullptr;  ///< null: plain colour
  std::weak_ptr<engine::Texture2D> source;     ///< the texture, for its upload
  bool transparent = false;
  bool uiSpace = false;
  std::vector<float> data;                   ///< kInstanceFloats per instance
  std::vector<std::pair<float, int>> order;  ///< depth, instance (see-through batches)
  int count() const { return static_cast<int>(data.size() / kInstanceFloats); }
};

/// Instances of one mesh of one model, drawn in one call. Static meshes carry kInstanceFloats
/// per instance (as MeshBatch, the colour being the "Team" colour); skinned ones kSkinnedFloats.
struct ModelBatch {
  std::shared_ptr<const engine::Model> model;
  int mesh = 0;
  bool skinned = false;
  std::vector<float> data;
  int count() const { return static_cast<int>(data.size() / (skinned ? kSkinnedFloats : kInstanceFloats)); }
};

/// A shown panel's dimming of everything drawn before it: each such pixel goes `color.a` of the
/// way to `color`. The renderer lays it over each pixel as it is drawn, which gives the picture a
/// see-through sheet over the finished view would (blending is linear) without a layer the size
/// of the view, the dearest thing a software rasteriser can be asked to blend.
struct Veil {
  engine::Rgba color{};
  std::size_t uiBefore = 0;  ///< the UI vertices before this one lie under it (all of the 3D view does)
};

/// Veils from index `first` on, laid one over the other, as one veil (alpha 0: none).
engine::Rgba composeVeils(const std::vector<Veil>& veils, std::size_t first);
/// The veils over UI vertex `v`: those met after it.
engine::Rgba veilOver(const std::vector<Veil>& veils, std::size_t v);

class DrawList {
 public:
  /// Text is laid out with `font`, which must outlive the list.
  explicit DrawList(const FontAtlas& font) : font_(font) {}

  /// Gathers what the engine's active and persistent scenes show now; see-through meshes are
  /// ordered by their depth along `cameraForward` from `cameraPosition`. Given the camera's
  /// view-projection, models wholly outside its view are left out.
  void gather(engine::Engine& eng, engine::Vec3 cameraPosition, engine::Vec3 cameraForward,
              const engine::Mat4* viewProj = nullptr);

  std::vector<MeshBatch> batches;  ///< in the order first met; empty ones stay for later frames
  std::vector<float> spriteData;   ///< kSpriteFloats per sprite: floor marks, then shadows
  std::vector<Particle> particles;
  std::vector<UiVertex> ui;
  std::vector<Veil> veils;               ///< in the order met: a later one lies over an earlier one
  int glyphs = 0;                        ///< glyphs laid out by the last gather
  std::vector<ModelBatch> modelBatches;  ///< in the order first met; empty ones stay
  std::vector<float> jointTexels;        ///< 4 floats per texel, rows of kJointTextureWidth texels
  int jointTexelCount = 0;               ///< texels in use

 private:
  // A model read once for the list's life (null: refused, and reported once), with its clips.
  struct Sphere {
    engine::Vec3 centre{};
    float radius = 0;
  };
  struct ModelEntry {
    std::shared_ptr<const engine::Model> model;
    engine::ClipSet clips;
    std::vector<Sphere> bounds;                      // per mesh, in the mesh's own frame
    std::vector<std::pair<std::string, int>> parts;  // part name, node index (-1: missing)
  };
  ModelEntry* modelEntry(const engine::ModelRenderer& renderer, bool animated);
  bool addModel(const engine::SceneNode& node, const engine::ModelRenderer& renderer);
  ModelBatch& modelBatch(const std::shared_ptr<const engine::Model>& model, int mesh, bool skinned);
  void visit(const engine::SceneNode& node, double time, bool plainHidden);
  void addMesh(const engine::SceneNode& node, engine::MeshRenderer& mesh, double time);
  void addLabel(const engine::SceneNode& node, const engine::TextLabel& label);
  void addButton(const engine::SceneNode& node, const engine::UiButton& button);
  void addPanel(const engine::SceneNode& node);
  void addShadow(const engine::SceneNode& member);
  void panelBounds(const engine::SceneNode& node, engine::Vec2& lo, engine::Vec2& hi, bool& any);
  void addRect(engine::Vec2 lo, engine::Vec2 hi, engine::Rgba color, float radius);
  void addTapMarks(engine::Engine& eng);
  void addSign(engine::Vec2 centre, float radius, float thickness, engine::Rgba color, float mode, float share);
  void addGlyphs(const std::vector<GlyphQuad>& quads, float alpha);

  const FontAtlas& font_;
  engine::Vec3 cameraPosition_{};
  engine::Vec3 cameraForward_{0, 0, 1};
  std::vector<ScreenRect> buttonRects_;
  std::vector<FloorMark> floorMarks_;
  std::vector<ScreenMark> screenMarks_;
  std::vector<float> markScratch_;
  std::vector<GlyphQuad> glyphScratch_;
  std::vector<TextRun> runScratch_;
  bool outOfView(const engine::Mat4& world, const Sphere& bounds, float scale) const;
  std::map<std::string, ModelEntry, std::less<>> models_;
  bool cull_ = false;
  engine::Vec4 planes_[6];
  std::vector<engine::Mat4> skinScratch_;
};

}  // namespace render
