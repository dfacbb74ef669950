#pragma once
// The size of the engine's screen for a drawable of a given size. Scenes lay out their UI in
// pixels of a 1080 x 1920 portrait screen; the engine's screen is that reference stretched by
// one factor until it covers the drawable exactly (so a 540 x 960 window sees 1080 x 1920, and a
// wider window sees more width at the same height). Camera rays and the UI agree on these pixels.

#include <algorithm>
#include <cmath>

namespace render {

inline constexpr int kReferenceWidth = 1080;
inline constexpr int kReferenceHeight = 1920;

/// The engine screen size (pixels) for a drawable of `width` x `height`.
inline void screenSizeFor(int width, int height, int& screenWidth, int& screenHeight) {
  width = std::max(1, width);
  height = std::max(1, height);
  const double scale = std::min(static_cast<double>(width) / kReferenceWidth, static_cast<double>(height) / kReferenceHeight);
  screenWidth = std::max(1, static_cast<int>(std::lround(width / scale)));
  screenHeight = std::max(1, static_cast<int>(std::lround(height / scale)));
}

}  // namespace render
