#pragma once
// Input from SDL events for the frame loop: the primary pointer (the mouse, or the first finger
// on a touch screen) and the keys.
//
// Events arrive between frames; the frame loop reads one state per frame. A press and its
// release that arrive between the same two frames would cancel out, so each poll applies events
// only up to the second change of the same thing: a quick tap is held for one frame and released
// on the next, as the game expects.
//
// Pointer positions are turned from window coordinates (origin top-left) into the engine's
// screen pixels (origin bottom-left), stretched from the window onto engine::Screen's size.

#include <cstdint>
#include <deque>

#include "engine/scene/Input.h"

union SDL_Event;

namespace render {

class SdlInput final : public engine::InputSource {
 public:
  /// Takes one SDL event; events other than pointer, finger and key events are ignored.
  void handle(const SDL_Event& event);
  /// The window's size in event units and the engine screen's size in pixels.
  void setMapping(int windowWidth, int windowHeight, int screenWidth, int screenHeight);
  /// Window point (top-left origin) -> engine screen pixels (bottom-left origin).
  engine::Vec2 toScreen(float windowX, float windowY) const;
  void poll(std::int64_t frame, engine::RawInput& out) override;
  /// The engine key of an SDL key code; KeyCode::None for keys the engine does not name.
  static engine::KeyCode keyOf(int sdlKey);

 private:
  struct Change {
    enum Kind { Move, Press, Release, KeyDown, KeyUp } kind;
    engine::Vec2 at;
    int key = 0;
  };
  void pointer(Change::Kind kind, engine::Vec2 at);

  std::deque<Change> queue_;
  engine::RawInput state_;
  int windowW_ = 1, windowH_ = 1, screenW_ = 1, screenH_ = 1;
  std::int64_t finger_ = -1;  // the finger that is the primary pointer, while it is down
  bool mouseDown_ = false;
};

}  // namespace render
