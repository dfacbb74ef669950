#pragma once
// The engine's screen for a drawable of a given size. Scenes lay out their UI in pixels of a
// 1080 x 1920 portrait screen; the engine's screen is that reference stretched by one factor
// until it covers the drawable exactly (so a 540 x 960 window sees 1080 x 1920, a wider window
// sees more width at the same height, a taller one more height at the same width). The
// reference keeps its top-left corner at the screen's: what is laid out for the top of a 9:16
// screen stays at the top of a taller phone's, the extra height lies below the reference
// (the screen's bottom edge below 0) and extra width to its right. Camera rays and the UI agree on
// these pixels.

#include <algorithm>
#include <cmath>

#include "engine/scene/Camera.h"

namespace render {

inline constexpr int kReferenceWidth = 1080;
inline constexpr int kReferenceHeight = 1920;

/// The engine screen size (pixels) for a drawable of `width` x `height`.
inline void screenSizeFor(int width, int height, int& screenWidth, int& screenHeight) {
  width = std::max(1, width);
  height = std::max(1, height);
  const double scale = std::min(static_cast<double>(width) / kReferenceWidth,
                                static_cast<double>(height) / kReferenceHeight);
  screenWidth = std::max(1, static_cast<int>(std::lround(width / scale)));
  screenHeight = std::max(1, static_cast<int>(std::lround(height / scale)));
}

/// The engine screen for a drawable: screenSizeFor's size, its corner placed as above.
struct ScreenArea {
  int left = 0, bottom = 0, width = kReferenceWidth, height = kReferenceHeight;
};

inline ScreenArea screenAreaFor(int width, int height) {
  ScreenArea a;
  screenSizeFor(width, height, a.width, a.height);
  a.bottom = kReferenceHeight - a.height;  // 0 at 9:16 and wider, below 0 when taller
  return a;
}

/// Sets the engine's screen for a drawable of `width` x `height`; returns it.
inline ScreenArea fitScreen(int width, int height) {
  const ScreenArea a = screenAreaFor(width, height);
  engine::Screen::setArea(a.left, a.bottom, a.width, a.height);
  return a;
}

}  // namespace render
