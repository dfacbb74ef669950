/*
 * Turns raw pointer and key state into the per-frame queries game code makes. ScriptedInput keeps
 * timed changes in a multimap and folds them into a running state, which poll copies out whole.
 * Input holds two snapshots, this frame's and the last one's; readFrame shifts and refills them,
 * and the static queries compare them through the current Engine. Down, up and motion results
 * therefore hold until the next readFrame, which should run once per frame.
 */
#include "engine/loop/Input.h"

#include <limits>

#include "engine/loop/Engine.h"

namespace engine {

namespace {

// `frame` + `later`, stopping at the last frame there is: a script may come from a file.
std::int64_t framesLater(std::int64_t frame, std::int64_t later) {
  // Subtracting from the maximum avoids signed overflow in the test itself; this relies on `later`
  // not being negative, and both callers pass at least 1.
  return frame > std::numeric_limits<std::int64_t>::max() - later ? std::numeric_limits<std::int64_t>::max()
                                                                  : frame + later;
}

}  // namespace

void ScriptedInput::tap(std::int64_t frame, Vec2 at, int holdFrames) {
  changes_.emplace(frame, Change{0, at, 0});
  // A hold below 1 counts as 1, so the release never precedes the press: tap(10, p, 3) goes down
  // on 10 and up on 13.
  changes_.emplace(framesLater(frame, holdFrames < 1 ? 1 : holdFrames), Change{1, at, 0});
}

void ScriptedInput::key(std::int64_t frame, KeyCode key) {
  changes_.emplace(frame, Change{2, {}, static_cast<int>(key)});
  changes_.emplace(framesLater(frame, 1), Change{3, {}, static_cast<int>(key)});
}

void ScriptedInput::move(std::int64_t frame, Vec2 at) { changes_.emplace(frame, Change{4, at, 0}); }

void ScriptedInput::poll(std::int64_t frame, RawInput& out) {
  // Apply every change up to this frame, in frame order (a skipped frame loses nothing).
  auto it = changes_.upper_bound(polledUpTo_);
  // Starts past polledUpTo_, so a change added for a frame already polled is never applied. Equal
  // frames keep insertion order.
  for (; it != changes_.end() && it->first <= frame; ++it) {
    const Change& c = it->second;
    switch (c.kind) {
      case 0:
        state_.pointerHeld = true;
        state_.pointer = c.at;
        break;
      case 1:
        state_.pointerHeld = false;
        state_.pointer = c.at;
        break;
      case 2: state_.keysHeld.insert(c.key); break;
      case 3: state_.keysHeld.erase(c.key); break;
      default: state_.pointer = c.at; break;
    }
  }
  if (frame > polledUpTo_) polledUpTo_ = frame;
  out = state_;
}

void Input::readFrame(std::int64_t frame) {
  // Must precede the poll, or both snapshots would match and no edge would show.
  before_ = now_;
  if (source_) source_->poll(frame, now_);
  if (first_) {
    // Only the pointer position is evened out; a button or key held on the first frame still reads
    // as going down.
    before_.pointer = now_.pointer;  // no motion on the first frame
    first_ = false;
  }
}

namespace {
const Input& in() { return Engine::current().input(); }
}  // namespace

bool Input::getMouseButtonDown(int button) { return button == 0 && in().now_.pointerHeld && !in().before_.pointerHeld; }
bool Input::getMouseButtonUp(int button) { return button == 0 && !in().now_.pointerHeld && in().before_.pointerHeld; }
bool Input::getMouseButton(int button) { return button == 0 && in().now_.pointerHeld; }
Vec3 Input::mousePosition() { return Vec3{in().now_.pointer.x, in().now_.pointer.y, 0}; }
bool Input::getKeyDown(KeyCode key) {
  int k = static_cast<int>(key);
  return in().now_.keysHeld.count(k) && !in().before_.keysHeld.count(k);
}
bool Input::getKeyUp(KeyCode key) {
  int k = static_cast<int>(key);
  return !in().now_.keysHeld.count(k) && in().before_.keysHeld.count(k);
}
bool Input::getKey(KeyCode key) { return in().now_.keysHeld.count(static_cast<int>(key)) > 0; }

float Input::getAxis(std::string_view name) {
  const Input& i = in();
  if (name == "Mouse X") return (i.now_.pointer.x - i.before_.pointer.x) * 0.1f;
  if (name == "Mouse Y") return (i.now_.pointer.y - i.before_.pointer.y) * 0.1f;
  auto held = [&](KeyCode k) { return i.now_.keysHeld.count(static_cast<int>(k)) > 0 ? 1.0f : 0.0f; };
  if (name == "Horizontal") {
    // Right and D together give 2, clamped to 1; opposite keys cancel to 0.
    float v = held(KeyCode::RightArrow) + held(KeyCode::D) - held(KeyCode::LeftArrow) - held(KeyCode::A);
    return v > 1 ? 1 : (v < -1 ? -1 : v);
  }
  if (name == "Vertical") {
    float v = held(KeyCode::UpArrow) + held(KeyCode::W) - held(KeyCode::DownArrow) - held(KeyCode::S);
    return v > 1 ? 1 : (v < -1 ? -1 : v);
  }
  return 0;
}

int Input::touchCount() { return in().now_.pointerHeld ? 1 : 0; }

}  // namespace engine
