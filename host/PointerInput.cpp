/*
 * Turns a stream of mouse, finger and key events into one input state per frame. The event methods
 * decide which device owns the pointer, convert positions to screen pixels at once and append
 * changes to a queue. The poll then applies queued changes in arrival order to a state that
 * persists between frames, stopping early where two changes would hide each other.
 */
#include "host/PointerInput.h"

#include <algorithm>
#include <set>

namespace host {

using engine::KeyCode;
using engine::Vec2;

// Sizes of zero become 1, so toScreen never divides by zero. Changes already queued keep the
// positions of the old mapping.
void PointerInput::setMapping(int windowWidth, int windowHeight, int screenWidth, int screenHeight) {
  windowW_ = std::max(1, windowWidth);
  windowH_ = std::max(1, windowHeight);
  screenW_ = std::max(1, screenWidth);
  screenH_ = std::max(1, screenHeight);
}

// With a 540x960 window on a 1080x1920 screen, (100, 60) becomes (200, 1800).
Vec2 PointerInput::toScreen(float x, float y) const {
  return {x * static_cast<float>(screenW_) / static_cast<float>(windowW_),
          (static_cast<float>(windowH_) - y) * static_cast<float>(screenH_) / static_cast<float>(windowH_)};
}

void PointerInput::pointer(Change::Kind kind, float x, float y) { queue_.push_back({kind, toScreen(x, y), 0}); }

void PointerInput::mouseDown(float x, float y) {
  if (finger_ >= 0) return;
  mouseDown_ = true;
  pointer(Change::Press, x, y);
}

void PointerInput::mouseMove(float x, float y) {
  if (finger_ < 0) pointer(Change::Move, x, y);
}

void PointerInput::mouseUp(float x, float y) {
  // Only a press that was accepted gets a release, so a button pressed during a touch leaves no
  // stray release.
  if (!mouseDown_) return;
  mouseDown_ = false;
  pointer(Change::Release, x, y);
}

void PointerInput::fingerDown(std::int64_t finger, float x, float y) {
  if (finger_ >= 0 || mouseDown_) return;
  finger_ = finger;
  pointer(Change::Press, x, y);
}

void PointerInput::fingerMove(std::int64_t finger, float x, float y) {
  if (finger == finger_) pointer(Change::Move, x, y);
}

void PointerInput::fingerUp(std::int64_t finger, float x, float y) {
  if (finger != finger_) return;
  finger_ = -1;
  pointer(Change::Release, x, y);
}

void PointerInput::keyDown(KeyCode key) {
  if (key != KeyCode::None) queue_.push_back({Change::KeyDown, {}, static_cast<int>(key)});
}

void PointerInput::keyUp(KeyCode key) {
  if (key != KeyCode::None) queue_.push_back({Change::KeyUp, {}, static_cast<int>(key)});
}

// For a queued Press, Release, the first poll reports held and the second reports released.
// Stopping holds back everything behind that change too, keeping the order across pointer and
// keys.
void PointerInput::poll(std::int64_t, engine::RawInput& out) {
  bool pointerChanged = false;
  std::set<int> keysChanged;
  while (!queue_.empty()) {
    const Change& c = queue_.front();
    if (c.kind == Change::Press || c.kind == Change::Release) {
      if (pointerChanged) break;  // the second change shows on the next frame
      pointerChanged = true;
      state_.pointerHeld = c.kind == Change::Press;
      state_.pointer = c.at;
    } else if (c.kind == Change::Move) {
      state_.pointer = c.at;
    } else {
      // The insert fails when this key already changed in this poll; the change stays queued for
      // the next one.
      if (!keysChanged.insert(c.key).second) break;
      if (c.kind == Change::KeyDown) state_.keysHeld.insert(c.key);
      else state_.keysHeld.erase(c.key);
    }
    queue_.pop_front();
  }
  out = state_;
}

}  // namespace host
