#include "host/PointerInput.h"

#include <algorithm>
#include <set>

namespace host {

using engine::KeyCode;
using engine::Vec2;

void PointerInput::setMapping(float windowWidth, float windowHeight, int screenWidth, int screenHeight, int screenLeft,
                              int screenBottom) {
  screenLeft_ = screenLeft;
  screenBottom_ = screenBottom;
  windowW_ = windowWidth >= 1 ? windowWidth : 1;  // also NaN
  windowH_ = windowHeight >= 1 ? windowHeight : 1;
  screenW_ = std::max(1, screenWidth);
  screenH_ = std::max(1, screenHeight);
}

Vec2 PointerInput::toScreen(float x, float y) const {
  const Vec2 p{x * static_cast<float>(screenW_) / windowW_, (windowH_ - y) * static_cast<float>(screenH_) / windowH_};
  if (screenLeft_ == 0 && screenBottom_ == 0) return p;
  return {p.x + static_cast<float>(screenLeft_), p.y + static_cast<float>(screenBottom_)};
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

void PointerInput::releaseAll() {
  // Where the pointer and the keys will be once the changes still queued are read.
  Vec2 at = state_.pointer;
  std::set<int> held = state_.keysHeld;
  for (const Change& c : queue_) {
    if (c.kind == Change::KeyDown) held.insert(c.key);
    else if (c.kind == Change::KeyUp) held.erase(c.key);
    else at = c.at;
  }
  if (finger_ >= 0 || mouseDown_) queue_.push_back({Change::Release, at, 0});
  finger_ = -1;
  mouseDown_ = false;
  for (int k : held) queue_.push_back({Change::KeyUp, {}, k});
}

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
      if (!keysChanged.insert(c.key).second) break;
      if (c.kind == Change::KeyDown) state_.keysHeld.insert(c.key);
      else state_.keysHeld.erase(c.key);
    }
    queue_.pop_front();
  }
  out = state_;
}

}  // namespace host
