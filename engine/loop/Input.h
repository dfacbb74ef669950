#pragma once
// Input of one frame: the primary pointer (mouse or first finger), keys and the mouse axes.
// Screen positions are pixels with the origin at the bottom-left. The frame loop asks the input
// source for each frame's raw state; "went down / up this frame" is derived here.

#include <cstdint>
#include <map>
#include <memory>
#include <set>
#include <string_view>
#include <vector>

#include "engine/math/Vec.h"

namespace engine {

/// Key codes: printable ASCII keys use their lower-case character; others are named here.
enum class KeyCode : int {
  None = 0,
  Backspace = 8,
  Tab = 9,
  Return = 13,
  Escape = 27,
  Space = 32,
  Alpha0 = '0',
  Alpha1,
  Alpha2,
  Alpha3,
  Alpha4,
  Alpha5,
  Alpha6,
  Alpha7,
  Alpha8,
  Alpha9,
  A = 'a',
  B,
  C,
  D,
  E,
  F,
  G,
  H,
  I,
  J,
  K,
  L,
  M,
  N,
  O,
  P,
  Q,
  R,
  S,
  T,
  U,
  V,
  W,
  X,
  Y,
  Z,
  Delete = 127,
  UpArrow = 273,
  DownArrow,
  RightArrow,
  LeftArrow,
  F1 = 282,
  F2,
  F3,
  F4,
  F5,
  F6,
  F7,
  F8,
  F9,
  F10,
  F11,
  F12,
  LeftShift = 304,
  RightShift = 303,
  LeftControl = 306,
  RightControl = 305,
  Mouse0 = 323,
  Mouse1,
  Mouse2,
};

/// The raw state an input source reports for one frame.
struct RawInput {
  bool pointerHeld = false;
  Vec2 pointer{};          // screen pixels, origin bottom-left
  std::set<int> keysHeld;  // KeyCode values
};

/// Where input comes from: the window front end, or a script for tests and headless runs.
class InputSource {
 public:
  virtual ~InputSource() = default;
  /// Fills the raw input of frame `frame` (1-based frame count).
  virtual void poll(std::int64_t frame, RawInput& out) = 0;
};

/// Input given ahead of time, frame by frame. A tap is "pointer down on frame f, up on f + 1".
class ScriptedInput final : public InputSource {
 public:
  /// Holds the pointer at `at` on `frame` (down on that frame) and releases it `holdFrames` later.
  void tap(std::int64_t frame, Vec2 at, int holdFrames = 1);
  /// Presses a key on `frame` and releases it on the next.
  void key(std::int64_t frame, KeyCode key);
  /// Moves the pointer to `at` from `frame` on (without pressing).
  void move(std::int64_t frame, Vec2 at);
  /// Applies every scripted change up to `frame` to `out`, in frame order (a skipped frame loses nothing).
  void poll(std::int64_t frame, RawInput& out) override;

 private:
  struct Change {
    int kind;  // 0 pointer down, 1 pointer up, 2 key down, 3 key up, 4 move
    Vec2 at;
    int key;
  };
  std::multimap<std::int64_t, Change> changes_;
  RawInput state_;
  std::int64_t polledUpTo_ = 0;
};

/// The input of the current frame, as game code reads it.
class Input {
 public:
  // Static read-out of the running engine's input.
  static bool getMouseButtonDown(int button);  ///< pressed this frame (0 = primary)
  static bool getMouseButtonUp(int button);    ///< released this frame
  static bool getMouseButton(int button);      ///< held
  static Vec3 mousePosition();                 ///< pixels, origin bottom-left, z = 0
  /// Whether the key went down this frame.
  static bool getKeyDown(KeyCode key);
  /// Whether the key was released this frame.
  static bool getKeyUp(KeyCode key);
  /// Whether the key is held.
  static bool getKey(KeyCode key);
  /// "Mouse X" / "Mouse Y": pointer motion this frame scaled by 0.1 per pixel;
  /// "Horizontal" / "Vertical": arrow keys and WASD in -1..1. Unknown names read 0.
  static float getAxis(std::string_view name);
  static int touchCount();  ///< 1 while the primary pointer is held

  /// Installs the source the frame loop polls (the engine keeps it).
  void setSource(std::unique_ptr<InputSource> source) { source_ = std::move(source); }
  /// The installed source, or null.
  InputSource* source() const { return source_.get(); }
  /// Reads frame `frame`'s input (frame loop step 4).
  void readFrame(std::int64_t frame);
  /// This frame's raw input.
  const RawInput& current() const { return now_; }
  /// The previous frame's raw input (for the down and up edges).
  const RawInput& previous() const { return before_; }

 private:
  std::unique_ptr<InputSource> source_;
  RawInput now_, before_;
  bool first_ = true;
};

}  // namespace engine
