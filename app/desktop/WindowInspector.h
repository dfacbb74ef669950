#pragma once
// The inspector over the game, for the ways of running that draw (the window, screenshots). The
// desktop build has it (tools/inspector); a build without it (the browser's) plays on without:
// openInspector then gives null and, when the inspector was asked for, says so once.

#include <memory>
#include <string>

#include "engine/loop/Engine.h"
#include "engine/loop/Time.h"
#include "host/Host.h"

namespace skyfist {

class WindowInspector {
 public:
  virtual ~WindowInspector() = default;
  /// Whether to run the next frame (false while paused, one step aside).
  virtual bool takeFrame() = 0;
  /// Records a frame that ran without being shown (pictures draw the panels once at the end).
  virtual void recordFrame(float milliseconds, int drawCalls) = 0;
  /// A line at the bottom of the window until it is cleared (empty).
  virtual void setMessage(const std::string& text) = 0;
  /// Draws the panels (when open) and the message over the frame; a negative time: a frame that
  /// was not run, nothing recorded.
  virtual void draw(float frameMilliseconds, int drawCalls) = 0;
};

/// Starts the inspector on the host's window (open at once when `open`), taking the window's
/// events from then on. With a `clock`, the engine runs on a pausable clock around it, so that
/// time spent paused is no frame's time. Null when it cannot start (the reason said once: the game
/// plays on without it).
std::unique_ptr<WindowInspector> openInspector(host::Host& host, engine::Engine& engine, bool open,
                                               std::unique_ptr<engine::FrameClock> clock = nullptr);

}  // namespace skyfist
