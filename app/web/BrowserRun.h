#pragma once
// The game in a browser page: the levels on the page's canvas, driven by the browser's
// animation frames. The page's address carries the options (see UrlOptions.h). Each level event
// goes to the console as the headless runner prints it, and the run's summary (the object of
// --json) is published every frame for window.skyfist.summary().
//
// A player's run keeps real time from the browser's clock and stops while the page is hidden;
// an autoplayed run uses the virtual clock, so it plays exactly as the headless run with the
// same seed does.

namespace skyfist {

/// Starts the game on the page: the start runs in short steps the browser calls, then the
/// browser drives the frames. Returns 0 at once; a bad address or bad assets are said on the
/// page and the console when the step that meets them runs.
int runBrowser();

}  // namespace skyfist
