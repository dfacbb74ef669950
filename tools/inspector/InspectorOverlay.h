#pragma once
// The inspector's panels in the game's window, drawn over the game after each frame, with the
// immediate-mode GUI library and its GL ES 3 and SDL back ends.
//
// F1 opens and closes it. While it is open, pointer events go to the panels, and a click in the
// 3D view selects the node under the pointer instead of tapping the game; the game sees none of
// them. A message (a scene file the hot reload refused) shows at the bottom whether the panels
// are open or not.
//
// All the panels show and change goes through InspectorModel, which works without a window.

#include <memory>
#include <string>

#include "tools/inspector/InspectorModel.h"

union SDL_Event;
struct SDL_Window;
struct ImGuiContext;

namespace skyfist::inspector {

class InspectorOverlay {
 public:
  /// Starts the GUI on `window`, whose GL ES 3 context must be current. Throws
  /// std::runtime_error when the GUI's GL back end cannot start.
  InspectorOverlay(SDL_Window* window, engine::Engine& engine);
  ~InspectorOverlay();
  InspectorOverlay(const InspectorOverlay&) = delete;
  InspectorOverlay& operator=(const InspectorOverlay&) = delete;

  bool isOpen() const { return open_; }
  void setOpen(bool open);
  InspectorModel& model() { return model_; }

  /// Takes a window event. True when the inspector used it and the game must not see it.
  /// `toScreen` maps a window point (top-left origin) to engine screen pixels.
  template <class ToScreen>
  bool handle(const SDL_Event& event, ToScreen toScreen) {
    float x = 0, y = 0;
    const bool used = handleEvent(event, x, y);
    if (used && x >= 0) {
      const engine::Vec2 at = toScreen(x, y);
      model_.selectAt(at);
    }
    return used;
  }

  /// A line shown at the bottom of the window until it is cleared (empty).
  void setMessage(std::string text) { message_ = std::move(text); }

  /// Draws the panels (when open) and the message over what the game drew. `drawCalls` and
  /// `frameMilliseconds` are this frame's figures (a frame that was not run passes a negative
  /// time: nothing is recorded).
  void draw(float frameMilliseconds, int drawCalls);

 private:
  // Returns whether the event is the inspector's; (x, y) >= 0 is a click in the 3D view to pick at.
  bool handleEvent(const SDL_Event& event, float& x, float& y);
  void drawScenePanel(float w, float h);
  void drawNodePanel(float w, float h);
  void drawToolkitPanel(float w, float h);
  void drawTimePanel(float w, float h);
  void drawMessage(float w, float h);

  SDL_Window* window_;
  ImGuiContext* context_ = nullptr;
  InspectorModel model_;
  bool open_ = false;
  std::string message_;
  std::string savePath_;
  std::string saveResult_;
  std::string editError_;
};

}  // namespace skyfist::inspector
