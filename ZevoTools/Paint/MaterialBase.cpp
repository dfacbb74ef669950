/*
 * Measures how much of the working texture matches a colour. TruePixels scans every pixel, and the
 * percentage and completion checks both build on its count, so each call costs a full pass over
 * the texture.
 */
#include "ZevoTools/Paint/MaterialBase.h"

#include <stdexcept>
#include <string>

#include "ZevoTools/Paint/PixelRows.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneNode.h"

namespace ZevoTools::Paint {
namespace {

const engine::Texture2D& workingTexture(const MaterialBase& m) {
  if (!m.texture2D) throw std::logic_error("'" + m.node().name() + "' has no working texture to measure");
  return *m.texture2D;
}

}  // namespace

int MaterialBase::TruePixels(engine::Rgba color) const {
  const engine::Texture2D& t = workingTexture(*this);
  const engine::Rgba8* p = pixels::readable(t);
  const std::size_t n = static_cast<std::size_t>(t.width()) * static_cast<std::size_t>(t.height());
  int count = 0;
  // The comparison adds 0 or 1. A red channel off by 0.3 gives 0.09 and still matches; fully
  // opposite alpha alone gives 0.25 and does not.
  for (std::size_t i = 0; i < n; ++i) count += pixels::difference(engine::toRgba(p[i]), color) < ColorTolerance;
  return count;
}

int MaterialBase::GetPercentage(engine::Rgba color) const {
  const engine::Texture2D& t = workingTexture(*this);
  const long long area = static_cast<long long>(t.width()) * t.height();
  // The product is formed in 64 bits because count times 100 can exceed int on large textures.
  // Multiplying first keeps the fraction: 2 of 3 pixels gives 66, not 0.
  const int p = static_cast<int>(static_cast<long long>(TruePixels(color)) * 100 / area);
  engine::log::info("percentage: " + std::to_string(p));
  return p;
}

bool MaterialBase::CheckAllPainted(engine::Rgba color, int PixelTolerance) const {
  const engine::Texture2D& t = workingTexture(*this);
  const int n = TruePixels(color);
  engine::log::info("true pixels: " + std::to_string(n));
  return n >= static_cast<long long>(t.width()) * t.height() - PixelTolerance;
}

}  // namespace ZevoTools::Paint
