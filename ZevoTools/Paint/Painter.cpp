/*
 * Resolves a raycast hit to a centre pixel, then changes the pixels around it. Each operation
 * starts with CheckAndLoad, which fills the shared static target that the rest of the operation
 * reads. Painting writes straight into the pixel array and then calls Apply, while erasing is
 * handed to the material.
 */
#include "ZevoTools/Paint/Painter.h"

#include <algorithm>
#include <cmath>

#include "ZevoTools/Debug2.h"
#include "ZevoTools/Paint/PixelRows.h"
#include "engine/scene/SceneNode.h"

namespace ZevoTools::Paint {
namespace {

/// Rounds to the nearest int, an exact half to the even neighbour; NaN gives 0 and values
/// beyond the int range the nearest end, so no conversion is undefined.
int roundToInt(float v) {
  // NaN fails both range comparisons below and would reach the cast, so it is handled first.
  if (std::isnan(v)) return 0;
  // Under the default rounding mode 2.5 gives 2 and 3.5 gives 4. The work is done in double
  // because it holds both int limits exactly.
  const double r = std::nearbyint(static_cast<double>(v));
  if (r <= static_cast<double>(std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
  if (r >= static_cast<double>(std::numeric_limits<int>::max())) return std::numeric_limits<int>::max();
  return static_cast<int>(r);
}

}  // namespace

bool Painter::CheckAndLoad(const engine::RaycastHit& hit) {
  ZevoMaterial* material = hit.node ? hit.node->getComponent<ZevoMaterial>() : nullptr;
  // Assigned before the check, so a hit without a material clears the previous one, while the
  // other target fields keep their old values.
  zevoMaterial = material;
  if (!material) {
    Debug2::LogWarning("hit object doesnt have material");
    return false;
  }
  const std::shared_ptr<engine::Texture2D>& working = material->texture2D;
  if (!working || !working->isReadable()) {
    Debug2::LogError("texture is not readable");
    return false;
  }
  pCoord = hit.textureCoord;
  pCoord.x *= static_cast<float>(working->width());
  pCoord.y *= static_cast<float>(working->height());
  texture2D = working;
  // Tiling affects the centre pixel but not pCoord. At width 256, a coordinate of 0.25 gives
  // pCoord.x 64, and a scale of 2 makes xStart 128. The centre may lie outside the texture; the
  // shapes are clipped later.
  const engine::Vec2 scale = material->renderer->material().mainTextureScale();
  xStart = roundToInt(pCoord.x * scale.x);
  yStart = roundToInt(pCoord.y * scale.y);
  return true;
}

void Painter::Apply() { zevoMaterial->Apply(); }

void Painter::PaitCircale(const engine::RaycastHit& hit, int radius, engine::Rgba color) {
  if (!CheckAndLoad(hit)) return;
  const engine::Rgba8 c = engine::toRgba8(color);
  engine::Rgba8* out = pixels::writable(*texture2D);
  const int w = texture2D->width();
  // The circle's edge is excluded: radius 2 covers a 3 x 3 block, since an offset of 2 gives 4,
  // which is not below 4. The run end x1 is inclusive, hence the + 1 in the fill.
  pixels::circleRows(xStart, yStart, radius, w, texture2D->height(), [&](int y, int x0, int x1) {
    engine::Rgba8* row = out + static_cast<std::size_t>(y) * w;
    std::fill(row + x0, row + x1 + 1, c);
  });
  Apply();
}

void Painter::EraseCircale(const engine::RaycastHit& hit, int radius) {
  if (!CheckAndLoad(hit)) return;
  zevoMaterial->EraseCricale(xStart, yStart, radius);
}

void Painter::ReplaceCircale(const engine::RaycastHit& hit, int radius, const engine::Texture2D& afterTexture) {
  if (!CheckAndLoad(hit)) return;
  (void)pixels::readable(afterTexture);  // refuse an unreadable source before anything is written
  engine::Rgba8* out = pixels::writable(*texture2D);
  const int w = texture2D->width();
  pixels::circleRows(xStart, yStart, radius, w, texture2D->height(), [&](int y, int x0, int x1) {
    engine::Rgba8* row = out + static_cast<std::size_t>(y) * w;
    // Source and target share the same x and y, with no scaling between textures of different
    // sizes.
    for (int x = x0; x <= x1; ++x) row[x] = afterTexture.getPixel32(x, y);  // its wrap mode decides outside it
  });
  Apply();
}

void Painter::PaintTexture(const engine::RaycastHit& hit, const engine::Texture2D* texture) {
  // The null test comes second, so even a null decal updates the shared target.
  if (!CheckAndLoad(hit) || !texture) return;
  (void)pixels::readable(*texture);
  engine::Rgba8* out = pixels::writable(*texture2D);
  const int w = texture2D->width(), h = texture2D->height();
  // Halving drops the last column or row of an odd size: width 5 gives offsets -2 to 1, reading
  // source columns 0 to 3.
  const int hw = texture->width() / 2, hh = texture->height() / 2;
  for (int i = -hw; i < hw; ++i) {
    for (int j = -hh; j < hh; ++j) {
      const engine::Rgba8 p = texture->getPixel32(i + hw, j + hh);
      // Only pixels with all channels zero are skipped. Others replace the target without
      // blending, even when partly transparent.
      if (engine::toRgba(p) == engine::Rgba::clear()) continue;
      // Widened before adding, because xStart and yStart can sit at the ends of the int range.
      const long long x = static_cast<long long>(xStart) + i, y = static_cast<long long>(yStart) + j;
      if (x >= 0 && y >= 0 && x < w && y < h) out[y * w + x] = p;  // outside: dropped
    }
  }
  Apply();
}

void Painter::PaitCube(const engine::RaycastHit& hit, int widthHeight, engine::Rgba color) {
  if (!CheckAndLoad(hit)) return;
  const engine::Rgba8 c = engine::toRgba8(color);
  engine::Rgba8* out = pixels::writable(*texture2D);
  const int w = texture2D->width();
  // The side is halved too, so side 5 paints 4 x 4 pixels and side 1 paints none.
  pixels::squareRows(xStart, yStart, widthHeight, w, texture2D->height(), [&](int y, int x0, int x1) {
    engine::Rgba8* row = out + static_cast<std::size_t>(y) * w;
    std::fill(row + x0, row + x1 + 1, c);
  });
  Apply();
}

void Painter::EraseCube(const engine::RaycastHit& hit, int widthHeight) {
  if (!CheckAndLoad(hit)) return;
  zevoMaterial->EraseCube(xStart, yStart, widthHeight);
}

}  // namespace ZevoTools::Paint
