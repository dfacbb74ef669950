#pragma once
// The inspector's panels in the game's window, drawn over the game after each frame, with the
// immediate-mode GUI library and its GL ES 3 and SDL back ends: a desktop tool, built with the SDL
// host only.
//
// F1 opens and closes it. It takes the window's events through the host before the game does:
// while it is open, pointer events go to the panels, and a click in the 3D view selects the node
// under the pointer instead of tapping the game; keys typed into its fields (Escape too) are its
// own. A message (a scene file the hot reload refused) shows at the bottom whether the panels are
// open or not.
//
// All the panels show and change goes through InspectorModel, which works without a window.

#include <memory>
#include <string>

#include "tools/inspector/InspectorModel.h"

#include "host/Host.h"

struct ImGuiContext;

namespace skyfist::inspector {

class InspectorOverlay {
 public:
  /// Starts the GUI on the host's window, whose GL ES 3 context must be current, and takes the
  /// window's events from then on. Throws std::runtime_error when the GUI's GL back end cannot start.
  InspectorOverlay(host::Host& host, engine::Engine& engine);
  ~InspectorOverlay();
  InspectorOverlay(const InspectorOverlay&) = delete;
  InspectorOverlay& operator=(const InspectorOverlay&) = delete;

  bool isOpen() const { return open_; }
  void setOpen(bool open);
  InspectorModel& model() { return model_; }

  /// A line shown at the bottom of the window until it is cleared (empty).
  void setMessage(std::string text) { message_ = std::move(text); }

  /// Draws the panels (when open) and the message over what the game drew. `drawCalls` and
  /// `frameMilliseconds` are this frame's figures (a frame that was not run passes a negative
  /// time: nothing is recorded).
  void draw(float frameMilliseconds, int drawCalls);

 private:
  // Whether the window event (the host's own) is the inspector's; a click in the 3D view picks.
  bool take(const void* event);
  engine::Vec2 windowToScreen(float x, float y) const;
  void drawScenePanel(float w, float h);
  void drawNodePanel(float w, float h);
  void drawToolkitPanel(float w, float h);
  void drawTimePanel(float w, float h);
  void drawMessage(float w, float h);

  host::Host& host_;
  ImGuiContext* context_ = nullptr;
  InspectorModel model_;
  bool open_ = false;
  std::string message_;
  std::string savePath_;
  std::string saveResult_;
  std::string editError_;
};

}  // namespace skyfist::inspector
