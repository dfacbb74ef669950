#pragma once
// The working texture of a paintable object and how much of it has a given colour.

#include <memory>

#include "engine/math/Color.h"
#include "engine/resources/Texture2D.h"
#include "engine/scene/SceneComponent.h"

namespace ZevoTools::Paint {

class MaterialBase : public engine::SceneComponent {
 public:
  /// Two colours match when their colour difference is below this.
  static constexpr float ColorTolerance = 0.1f;

  /// The working texture; null until it is prepared.
  std::shared_ptr<engine::Texture2D> texture2D;

  /// The number of pixels of the working texture whose colour difference from `color` is below
  /// ColorTolerance.
  int TruePixels(engine::Rgba color) const;
  /// The share of matching pixels in whole percent, rounded down; also written to the log.
  int GetPercentage(engine::Rgba color) const;
  /// True when at most `PixelTolerance` pixels do not match; the count is written to the log.
  bool CheckAllPainted(engine::Rgba color, int PixelTolerance) const;
};

}  // namespace ZevoTools::Paint
