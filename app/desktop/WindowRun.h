#pragma once
// The game in a window: a resizable portrait window (default 540 x 960) playing the saved level
// from the player's data folder; mouse and touch tap, Escape quits, the hit sound plays. F2 or
// SIGUSR1 prints a state line.
//
// Whatever is missing (GL context, audio device, font, sound file) is said in one line with what
// the game does instead; none of it stops the game. Without a window at all, Run.cpp decides
// what plays instead.

#include "app/Options.h"
#include "app/desktop/WindowGame.h"

namespace skyfist {

/// Plays in a window on the display there is; when no window or GL context can be had, says why
/// in the result and plays nothing.
WindowResult runWindowed(const Options& options);

}  // namespace skyfist
