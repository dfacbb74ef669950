/*
 * Works with two textures of equal size for one renderer: oldTexture, the source for erasing, and
 * texture2D, which takes the changes. start() prepares both and must succeed before the drawing
 * and erasing methods run, since they throw std::logic_error while texture2D is null. Each of them
 * writes straight into the pixel array and ends in Apply(), which uploads the pixels and puts the
 * texture on the material.
 */
#include "ZevoTools/Paint/ZevoMaterial.h"

#include <algorithm>
#include <stdexcept>

#include "ZevoTools/Debug2.h"
#include "ZevoTools/Extentions.h"
#include "ZevoTools/Paint/Painter.h"
#include "ZevoTools/Paint/PixelRows.h"
#include "engine/core/Log.h"
#include "engine/scene/SceneNode.h"

namespace ZevoTools::Paint {
namespace {

const char* const kTooFewPixels = "olması gerekenden az piksel boyandı background color yanlış olabiilr";

// DrawTexture warns when fewer than this share of the stamped pixels got through.
constexpr long long kExpectedShareDivisor = 10;

}  // namespace

void ZevoMaterial::describe(engine::TypeBuilder<ZevoMaterial>& t) {
  t.field("transparentToTexture", &ZevoMaterial::transparentToTexture);
}

void ZevoMaterial::start() {
  renderer = getComponent<engine::MeshRenderer>();
  if (!renderer) {
    engine::log::error("ZevoMaterial on '" + node().name() + "' has no MeshRenderer to paint on");
    return;
  }
  // Apply() later replaces this material's main texture, so the original has to be taken before
  // that for erasing to have a source.
  oldTexture = renderer->material().mainTexture();
  if (!oldTexture) {
    oldTexture = std::make_shared<engine::Texture2D>(kCanvasSize, kCanvasSize);
    oldTexture->setName(node().name() + " canvas");
    oldTexture->fill(engine::Rgba8{255, 255, 255, 255});
  } else if (!oldTexture->isReadable()) {
    engine::log::error("ZevoMaterial on '" + node().name() + "': " + oldTexture->displayName() +
                       " is not readable, so it cannot be painted");
    return;
  }

  auto working = std::make_shared<engine::Texture2D>(oldTexture->width(), oldTexture->height());
  working->setName(oldTexture->name() + " (painted)");
  working->setWrapMode(oldTexture->wrapMode());
  // Only the working texture starts clear; oldTexture keeps its pixels, so erasing brings the
  // original picture into view.
  if (transparentToTexture) working->fill(engine::Rgba8{0, 0, 0, 0});
  else working->setPixels32(oldTexture->rawPixels());
  texture2D = std::move(working);
  Apply();
}

void ZevoMaterial::DrawTexture(const engine::Texture2D& texture2D, int startX, int startY, engine::Rgba BackgroundColor) {
  if (!this->texture2D) throw std::logic_error("ZevoMaterial on '" + node().name() + "' has no working texture");
  engine::Texture2D& target = *this->texture2D;
  (void)pixels::readable(texture2D);  // refuse an unreadable stamp before anything is written
  engine::Rgba8* out = pixels::writable(target);
  const int w = target.width(), h = target.height();
  const int W = texture2D.width(), H = texture2D.height();
  long long written = 0;
  for (int i = 0; i < W; ++i) {
    for (int j = 0; j < H; ++j) {
      const engine::Rgba8 p = texture2D.getPixel32(i, j);
      if (!(Extentions::Difrance(engine::toRgba(p), BackgroundColor) > ColorTolerance)) continue;
      ++written;
      // Widened before adding, so a start position near the int limit cannot overflow.
      const long long x = static_cast<long long>(startX) + i, y = static_cast<long long>(startY) + j;
      if (x >= 0 && y >= 0 && x < w && y < h) out[y * w + x] = p;  // outside: dropped
    }
  }
  // Pixels dropped outside the target count as written too, so the warning judges the colour match
  // and not the position. For a 10 x 10 stamp, 9 written pixels give 90 < 100 and warn, while 10
  // do not.
  if (written * kExpectedShareDivisor < static_cast<long long>(W) * H) Debug2::LogWarning(kTooFewPixels);
  Apply();
}

void ZevoMaterial::EraseCricale(int x, int y, int radius) {
  if (!texture2D) throw std::logic_error("ZevoMaterial on '" + node().name() + "' has no working texture");
  engine::Rgba8* out = pixels::writable(*texture2D);
  const engine::Rgba8* from = pixels::readable(*oldTexture);  // the same size as the working texture
  const int w = texture2D->width();
  pixels::circleRows(x, y, radius, w, texture2D->height(), [&](int row, int x0, int x1) {
    const std::size_t at = static_cast<std::size_t>(row) * w;
    // x1 is inclusive while std::copy stops before its end pointer, hence the + 1.
    std::copy(from + at + x0, from + at + x1 + 1, out + at + x0);
  });
  Apply();
}

void ZevoMaterial::EraseCube(int xStart, int yStart, int widthHeight) {
  if (!texture2D) throw std::logic_error("ZevoMaterial on '" + node().name() + "' has no working texture");
  engine::Rgba8* out = pixels::writable(*texture2D);
  const engine::Rgba8* from = pixels::readable(*oldTexture);
  const int w = texture2D->width();
  // A side of 5 at xStart 10 halves to 2 and covers columns 8 to 11, four pixels wide.
  pixels::squareRows(xStart, yStart, widthHeight, w, texture2D->height(), [&](int row, int x0, int x1) {
    const std::size_t at = static_cast<std::size_t>(row) * w;
    std::copy(from + at + x0, from + at + x1 + 1, out + at + x0);
  });
  Apply();
}

void ZevoMaterial::Apply() {
  texture2D->apply();
  renderer->material().setTexture(Painter::_MainTex, texture2D);
}

}  // namespace ZevoTools::Paint
