#pragma once
// The drawing benchmark (--bench-frames N): the game drawn as fast as it goes for N frames, in a
// window without vsync, or offscreen when there is no display or no window; the virtual clock, a
// fresh data folder, no sound. Prints the start-up times, the median and p99 frame time and the
// draw calls per frame.

#include "app/Options.h"
#include "app/desktop/WindowGame.h"

namespace skyfist {

/// Draws options.benchFrames frames and prints the figures; when not even offscreen drawing
/// works, says why in the result.
WindowResult runBench(const Options& options);

}  // namespace skyfist
