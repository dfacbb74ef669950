#pragma once
// What one frame draws, gathered from the running engine's scenes with no GL call (the renderer
// draws it; tests look at it without a GL context): mesh instances batched by (shape, texture,
// see-through, screen space), sprites (blob shadows, particles, the taps' floor marks), and the
// screen-space UI's vertices (panel backdrops, buttons, text, "no" signs). Renderer.h tells the
// order it is drawn in.
//
// The lists are kept between frames, so that a steady frame allocates nothing.

#include <cstdint>
#include <memory>
#include <utility>
#include <vector>

#include "engine/math/Color.h"
#include "engine/records/MeshRenderer.h"
#include "engine/resources/Texture2D.h"
#include "engine/loop/Engine.h"
#include "render/Font.h"
#include "render/Particles.h"
#include "render/TapMarks.h"

namespace engine {
class SceneNode;
class TextLabel;
class UiButton;
}  // namespace engine

namespace render {

/// Floats per mesh instance: model matrix (16), normal matrix (9), colour (4), uv scale and offset (4).
inline constexpr int kInstanceFloats = 16 + 9 + 4 + 4;
/// Floats per sprite: position, size, colour, kind (0 particle, 1 blob, 2 ring, 3 shade), param.
inline constexpr int kSpriteFloats = 10;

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

class DrawList {
 public:
  /// Text is laid out with `font`, which must outlive the list.
  explicit DrawList(const FontAtlas& font) : font_(font) {}

  /// Gathers what the engine's active and persistent scenes show now; see-through meshes are
  /// ordered by their depth along `cameraForward` from `cameraPosition`.
  void gather(engine::Engine& eng, engine::Vec3 cameraPosition, engine::Vec3 cameraForward);

  std::vector<MeshBatch> batches;  ///< in the order first met; empty ones stay for later frames
  std::vector<float> spriteData;   ///< kSpriteFloats per sprite: floor marks, then shadows
  std::vector<Particle> particles;
  std::vector<UiVertex> ui;
  int glyphs = 0;  ///< glyphs laid out by the last gather

 private:
  void visit(const engine::SceneNode& node, double time);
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
};

}  // namespace render
