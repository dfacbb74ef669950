#pragma once
// The player's pointer and keys as the frame loop reads them, fed with a platform's events as
// they arrive. Every host feeds the same rules:
//
// - One pointer: the mouse, or the first finger down while the mouse is up. Other fingers, and
//   the mouse while a finger is down, are ignored until the pointer is released.
// - Events arrive between frames; the frame loop reads one state per frame. A press and its
//   release that arrive between the same two frames would cancel out, so each poll applies
//   changes only up to the second change of the same thing: a quick tap is held for one frame and
//   released on the next, as the game expects.
// - Positions are given in window points (origin top-left) and read in the engine's screen
//   pixels (origin bottom-left), the window stretched onto the screen's area (setMapping).

#include <cstdint>
#include <deque>

#include "engine/loop/Input.h"

namespace host {

class PointerInput final : public engine::InputSource {
 public:
  /// The window's size in event points, and the engine screen's size in pixels and its
  /// bottom-left corner (engine::Screen::left(), bottom()).
  void setMapping(float windowWidth, float windowHeight, int screenWidth, int screenHeight, int screenLeft = 0,
                  int screenBottom = 0);
  float windowWidth() const { return windowW_; }
  float windowHeight() const { return windowH_; }
  /// Window point (top-left origin) -> engine screen pixels (bottom-left origin).
  engine::Vec2 toScreen(float windowX, float windowY) const;

  // What the platform saw, in window points.
  void mouseDown(float x, float y);
  void mouseMove(float x, float y);
  void mouseUp(float x, float y);
  void fingerDown(std::int64_t finger, float x, float y);
  void fingerMove(std::int64_t finger, float x, float y);
  void fingerUp(std::int64_t finger, float x, float y);
  void keyDown(engine::KeyCode key);
  void keyUp(engine::KeyCode key);
  /// Lets go of the pointer and every held key: the window stopped seeing them (a page that was
  /// hidden never hears of the finger lifted meanwhile).
  void releaseAll();

  void poll(std::int64_t frame, engine::RawInput& out) override;

 private:
  struct Change {
    enum Kind { Move, Press, Release, KeyDown, KeyUp } kind;
    engine::Vec2 at;
    int key = 0;
  };
  void pointer(Change::Kind kind, float x, float y);

  std::deque<Change> queue_;
  engine::RawInput state_;
  float windowW_ = 1, windowH_ = 1;
  int screenW_ = 1, screenH_ = 1, screenLeft_ = 0, screenBottom_ = 0;
  std::int64_t finger_ = -1;  // the finger that is the pointer, while it is down
  bool mouseDown_ = false;
};

}  // namespace host
