#pragma once
// The game in a window: a resizable portrait window (default 540 x 960) playing the saved level
// from the player's data folder; mouse and touch tap, Escape quits, the hit sound plays. F2 or
// SIGUSR1 prints a state line. With --bench-frames N it draws N frames (offscreen when there is
// no display) and prints the frame times.
//
// Whatever is missing (display, GL context, audio device, font, sound file) is said in one line
// with what the game does instead; none of it stops the game.

#include "app/Options.h"

namespace skyfist {

/// True when a window can be shown (a display is there).
bool displayAvailable();
/// Plays in a window; without a display or GL context, says so and runs the headless
/// autoplayer instead, writing its last frame to skyfist-autoplay.png when offscreen drawing
/// works. Returns the process exit code.
int runWindowed(const Options& options);

}  // namespace skyfist
