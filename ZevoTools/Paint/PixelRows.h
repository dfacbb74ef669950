#pragma once
// The pixel sets of the painting shapes, as runs along rows clipped to a texture, and direct
// access to a texture's pixel array for the loops that fill them.
//
// Clipping is exact: writes outside a texture are dropped, so only the pixels inside it can
// change, and every operation reads the source pixel of the same place it writes.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <vector>

#include "engine/math/Color.h"
#include "engine/resources/Texture2D.h"

namespace ZevoTools::Paint::pixels {

/// The pixel array of a readable texture, for writing. Throws TextureNotReadableError otherwise.
inline engine::Rgba8* writable(engine::Texture2D& texture) {
  if (!texture.isReadable()) throw engine::TextureNotReadableError(texture.displayName() + " is not readable");
  // The texture owns its pixels as a non-const vector; it only hands them out read-only.
  return const_cast<std::vector<engine::Rgba8>&>(texture.rawPixels()).data();
}

/// The pixel array of a readable texture. Throws TextureNotReadableError otherwise.
inline const engine::Rgba8* readable(const engine::Texture2D& texture) {
  if (!texture.isReadable()) throw engine::TextureNotReadableError(texture.displayName() + " is not readable");
  return texture.rawPixels().data();
}

/// Calls row(y, x0, x1) for each row y of a width x height texture, with x0..x1 (inclusive) the
/// pixels (x, y) inside the texture for which (cx - x)^2 + (cy - y)^2 < r^2.
template <class Row>
void circleRows(long long cx, long long cy, long long r, int width, int height, Row&& row) {
  if (r <= 0) return;
  const long long r2 = r * r;
  const long long yLo = std::max(cy - r, 0LL), yHi = std::min(cy + r, static_cast<long long>(height) - 1);
  for (long long y = yLo; y <= yHi; ++y) {
    const long long dy = y - cy;
    const long long room = r2 - dy * dy;  // dx^2 must stay below this
    if (room <= 0) continue;
    long long dx = static_cast<long long>(std::sqrt(static_cast<double>(room - 1)));
    while (dx * dx > room - 1) --dx;
    while ((dx + 1) * (dx + 1) <= room - 1) ++dx;
    const long long x0 = std::max(cx - dx, 0LL), x1 = std::min(cx + dx, static_cast<long long>(width) - 1);
    if (x0 <= x1) row(static_cast<int>(y), static_cast<int>(x0), static_cast<int>(x1));
  }
}

/// As circleRows for the square of side `side` around (cx, cy): offsets -side/2 .. side/2 - 1 on
/// each axis (an odd side loses one), so it reaches one pixel further left and down.
template <class Row>
void squareRows(long long cx, long long cy, long long side, int width, int height, Row&& row) {
  const long long h = side / 2;
  if (h <= 0) return;
  const long long x0 = std::max(cx - h, 0LL), x1 = std::min(cx + h - 1, static_cast<long long>(width) - 1);
  const long long yLo = std::max(cy - h, 0LL), yHi = std::min(cy + h - 1, static_cast<long long>(height) - 1);
  if (x0 > x1) return;
  for (long long y = yLo; y <= yHi; ++y) row(static_cast<int>(y), static_cast<int>(x0), static_cast<int>(x1));
}

/// The colour difference of two colours: squared channel differences, alpha weighted a quarter.
/// Written out here, in the same order, so the pixel loops can inline it.
inline float difference(engine::Rgba a, engine::Rgba b) {
  const float dr = a.r - b.r, dg = a.g - b.g, db = a.b - b.b, da = a.a - b.a;
  return dr * dr + dg * dg + db * db + 0.25f * da * da;
}

}  // namespace ZevoTools::Paint::pixels
