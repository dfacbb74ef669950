#pragma once
// What differs per platform, behind one interface: the window and its GL context, input events,
// sound, the main loop and the syncing of saved files. One implementation is built per platform
// (host/sdl on the desktop); the ways of running in app/ talk to this header only.
//
// The loop is the host's: run() calls the frame function until it returns false. On the desktop
// that is a loop; in a browser the browser calls it once per animation frame and run() returns at
// once, so code after run() must not expect the game to be over.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/loop/Input.h"
#include "engine/records/Audio.h"
#include "host/PointerInput.h"

namespace host {

struct HostConfig {
  int width = 540;  ///< pixels; portrait 9:16 is the game's own shape
  int height = 960;
  bool offscreen = false;  ///< draw without a display (nothing shown, no events)
  bool resizable = true;
  bool vsync = true;  ///< wait for the display between frames (ignored offscreen)
  std::string title = "Skyfist";
};

/// What the platform reported since the last pumpEvents().
struct Events {
  bool quit = false;                         ///< the player closed the window
  bool resized = false;                      ///< the drawable's size changed
  bool resumed = false;                      ///< it was hidden (no frames came) and shows again
  std::vector<engine::KeyCode> keysPressed;  ///< keys that went down (no repeats), in order
};

class Host {
 public:
  virtual ~Host() = default;

  // Window and GL context: current from open() on, with the renderer's GL entry points loaded.
  virtual void drawableSize(int& width, int& height) const = 0;  ///< framebuffer pixels
  virtual void windowSize(int& width, int& height) const = 0;    ///< points of pointer events
  virtual void swap() = 0;                                       ///< shows what was drawn
  virtual const std::string& description() const = 0;            ///< GL version and renderer

  /// Takes the events that came since the last call. Pointer and key changes go to `input` (none:
  /// dropped), its positions mapped from the window onto render::screenSizeFor(drawable size).
  virtual Events pumpEvents(PointerInput* input) = 0;

  /// Hands every window event to `filter` before anything else sees it: a tool drawn over the game
  /// (the inspector) takes what is meant for it. An event it takes (returns true for) reaches
  /// neither the pointer input nor Events, except that closing the window still quits. `event` is
  /// the platform's own (host/sdl: an SDL_Event; host/web: a WebHost::RawEvent), read only by a
  /// tool built for that host. An empty filter removes it.
  using EventFilter = std::function<bool(const void* event)>;
  virtual void setEventFilter(EventFilter filter) = 0;
  /// The platform's window for such a tool (host/sdl: the SDL_Window), with its GL context current.
  virtual void* nativeWindow() const = 0;

  /// Opens the sound output; null with the reason in `error` when there is none (play silent).
  /// The host keeps it.
  virtual engine::AudioOutput* startAudio(std::string& error) = 0;

  /// Calls `frame` once per displayed frame until it returns false (see above).
  virtual void run(std::function<bool()> frame) = 0;
  /// Frames per second the loop holds when the display does not pace it; 0: no waiting.
  virtual void setFrameRate(int perSecond) = 0;

  /// Milliseconds on the host's clock when the current frame began (a browser's animation frame
  /// time). Only differences mean something.
  virtual double frameTime() const = 0;

  /// Makes files written to the data folder last (a browser's storage); nothing on the desktop.
  virtual void persist() = 0;

  // What a run tells the one who started it. A page's script reads these (tests, benchmarks,
  // bug reports); the desktop has its command line and stdout instead, so they do nothing there.

  /// The options the run was started with as a URL query ("?level=2&seed=7"); empty when none.
  virtual std::string launchQuery() const { return {}; }
  /// The run's summary (the object --json prints), after every frame.
  virtual void publishSummary(const std::string& /*json*/) {}
  /// A frame was drawn and took `workMs` of work; the first call means the game is on screen.
  virtual void frameDone(double /*workMs*/) {}
  /// A short vibration where the device offers one.
  virtual void vibrate(int /*milliseconds*/) {}
};

/// True when there is a display to show a window on (on the desktop: the session names one).
bool displayAvailable();
/// Opens the window and its GL context; a window on a display is shown there, or not opened at
/// all. Null with the reason in `error` (no display, a display that takes no window, no GL
/// context of the version the renderer needs, a missing GL function).
std::unique_ptr<Host> open(const HostConfig& config, std::string& error);
/// Tells the player the game cannot go on and why: stderr, and where the host has a page, the page.
void reportFatal(const std::string& message);

}  // namespace host
