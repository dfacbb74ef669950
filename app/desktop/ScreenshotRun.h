#pragma once
// Pictures of the game: the same game as in the window, offscreen on the virtual clock (no
// display needed), writing the frame --at-frame N (or the last one) to a PNG and printing a
// summary line.

#include "app/Options.h"

namespace skyfist {

/// Renders offscreen to the PNG of options.screenshot. Returns the process exit code.
int runScreenshot(const Options& options);

}  // namespace skyfist
