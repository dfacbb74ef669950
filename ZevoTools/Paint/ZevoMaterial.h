#pragma once
// A paintable object: at start it copies its renderer's main texture into a working texture and
// shows that instead; painting changes the copy, erasing restores pixels from the original.
//
// A renderer without a main texture gets a blank white canvas of kCanvasSize pixels (erasing
// restores white). A main texture that is not readable cannot be copied: that is reported and
// the component stays without a working texture, so painters report "texture is not readable".

#include <memory>

#include "ZevoTools/Paint/MaterialBase.h"
#include "engine/core/Object.h"
#include "engine/records/MeshRenderer.h"
#include "engine/scene/Reflection.h"

namespace ZevoTools::Paint {

class ZevoMaterial : public MaterialBase {
 public:
  /// The side of the canvas made for a renderer that has no main texture.
  static constexpr int kCanvasSize = 512;

  engine::Ref<engine::MeshRenderer> renderer;  ///< the renderer of this node, found at start
  bool transparentToTexture = false;           ///< start fully transparent instead of as a copy

  /// Declares the fields a scene file sets, for loading, saving, cloning and validation.
  static void describe(engine::TypeBuilder<ZevoMaterial>& t);

  /// Prepares the working texture and shows it.
  void start() override;

  /// Stamps `texture2D` with its pixel (0, 0) at (startX, startY), leaving out the pixels that
  /// match `BackgroundColor`; warns when few pixels got through.
  void DrawTexture(const engine::Texture2D& texture2D, int startX, int startY, engine::Rgba BackgroundColor);
  /// Restores the pixels strictly inside the circle of `radius` around (x, y) from the original.
  void EraseCricale(int x, int y, int radius);
  /// Restores the square of side `widthHeight` around (xStart, yStart) from the original.
  void EraseCube(int xStart, int yStart, int widthHeight);

 protected:
  std::shared_ptr<engine::Texture2D> oldTexture;

 private:
  friend class Painter;
  /// Uploads the working texture and shows it as the main texture of the renderer's material.
  void Apply();
};

}  // namespace ZevoTools::Paint
