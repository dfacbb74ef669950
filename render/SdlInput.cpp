/*
 * Turns SDL events into the pointer and key state that the engine reads once per frame. handle
 * filters events as they arrive and appends them to queue_; poll later plays the queue into
 * state_, which keeps its values between frames, and copies it out. Positions are converted on
 * arrival, so setMapping has to run before the events it should apply to. finger_ and mouseDown_
 * let one device own the pointer from its press to its release.
 */
#include "render/SdlInput.h"

#include <SDL2/SDL.h>

#include <set>


namespace render {

using engine::KeyCode;
using engine::Vec2;

// Sizes below 1 are raised to 1, so toScreen never divides by zero.
void SdlInput::setMapping(int windowWidth, int windowHeight, int screenWidth, int screenHeight) {
  windowW_ = std::max(1, windowWidth);
  windowH_ = std::max(1, windowHeight);
  screenW_ = std::max(1, screenWidth);
  screenH_ = std::max(1, screenHeight);
}

// y is flipped before it is scaled: with a 540 x 960 window and a 1080 x 1920 screen, (270, 240)
// becomes (540, 1440).
Vec2 SdlInput::toScreen(float x, float y) const {
  return {x * static_cast<float>(screenW_) / static_cast<float>(windowW_),
          (static_cast<float>(windowH_) - y) * static_cast<float>(screenH_) / static_cast<float>(windowH_)};
}

KeyCode SdlInput::keyOf(int k) {
  // Relies on KeyCode giving letters and digits their ASCII values, as SDL's key codes do.
  if ((k >= 'a' && k <= 'z') || (k >= '0' && k <= '9')) return static_cast<KeyCode>(k);
  switch (k) {
    case SDLK_BACKSPACE: return KeyCode::Backspace;
    case SDLK_TAB: return KeyCode::Tab;
    case SDLK_RETURN: return KeyCode::Return;
    case SDLK_ESCAPE: return KeyCode::Escape;
    case SDLK_SPACE: return KeyCode::Space;
    case SDLK_DELETE: return KeyCode::Delete;
    case SDLK_UP: return KeyCode::UpArrow;
    case SDLK_DOWN: return KeyCode::DownArrow;
    case SDLK_RIGHT: return KeyCode::RightArrow;
    case SDLK_LEFT: return KeyCode::LeftArrow;
    case SDLK_LSHIFT: return KeyCode::LeftShift;
    case SDLK_RSHIFT: return KeyCode::RightShift;
    case SDLK_LCTRL: return KeyCode::LeftControl;
    case SDLK_RCTRL: return KeyCode::RightControl;
    default: break;
  }
  // Relies on F1 to F12 being consecutive on both sides: SDLK_F1 + 4 becomes KeyCode::F1 + 4.
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
  return KeyCode::None;
}

void SdlInput::pointer(Change::Kind kind, Vec2 at) { queue_.push_back({kind, at, 0}); }

void SdlInput::handle(const SDL_Event& e) {
  switch (e.type) {
    // Mouse events that SDL makes up from touches are skipped: the finger events carry them.
    case SDL_MOUSEMOTION:
      if (e.motion.which != SDL_TOUCH_MOUSEID && finger_ < 0)
        pointer(Change::Move, toScreen(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)));
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && finger_ < 0) {
        mouseDown_ = true;
        pointer(Change::Press, toScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      }
      break;
    case SDL_MOUSEBUTTONUP:
      // mouseDown_ is set only by a press that was queued, so the release of an ignored press is
      // dropped too.
      if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT && mouseDown_) {
        mouseDown_ = false;
        pointer(Change::Release, toScreen(static_cast<float>(e.button.x), static_cast<float>(e.button.y)));
      }
      break;
    // Touches that SDL makes up from the mouse are skipped likewise.
    case SDL_FINGERDOWN:
      if (e.tfinger.touchId != SDL_MOUSE_TOUCHID && finger_ < 0 && !mouseDown_) {
        finger_ = static_cast<std::int64_t>(e.tfinger.fingerId);
        // SDL gives finger positions as fractions of the window, hence the multiplication by its
        // size.
        pointer(Change::Press, toScreen(e.tfinger.x * windowW_, e.tfinger.y * windowH_));
      }
      break;
    case SDL_FINGERMOTION:
      if (e.tfinger.touchId != SDL_MOUSE_TOUCHID && static_cast<std::int64_t>(e.tfinger.fingerId) == finger_)
        pointer(Change::Move, toScreen(e.tfinger.x * windowW_, e.tfinger.y * windowH_));
      break;
    case SDL_FINGERUP:
      if (e.tfinger.touchId != SDL_MOUSE_TOUCHID && static_cast<std::int64_t>(e.tfinger.fingerId) == finger_) {
        finger_ = -1;
        pointer(Change::Release, toScreen(e.tfinger.x * windowW_, e.tfinger.y * windowH_));
      }
      break;
    case SDL_KEYDOWN:
    case SDL_KEYUP: {
      // A repeat would count as a second change of its key and end a poll early, holding up
      // whatever is queued behind it.
      if (e.key.repeat) break;
      KeyCode k = keyOf(e.key.keysym.sym);
      if (k != KeyCode::None)
        queue_.push_back({e.type == SDL_KEYDOWN ? Change::KeyDown : Change::KeyUp, {}, static_cast<int>(k)});
      break;
    }
    default: break;
  }
}

void SdlInput::poll(std::int64_t, engine::RawInput& out) {
  bool pointerChanged = false;
  std::set<int> keysChanged;
  while (!queue_.empty()) {
    const Change& c = queue_.front();
    if (c.kind == Change::Press || c.kind == Change::Release) {
      // The change stays at the front of the queue, so later events wait behind it in order. With
      // Press, Move, Release queued, one poll reports held at the Move's point and the next
      // reports the release.
      if (pointerChanged) break;  // the second change shows on the next frame
      pointerChanged = true;
      state_.pointerHeld = c.kind == Change::Press;
      state_.pointer = c.at;
    } else if (c.kind == Change::Move) {
      state_.pointer = c.at;
    } else {
      // Keys are tracked one by one: A down and B down fit in one poll, A down and A up take two.
      if (!keysChanged.insert(c.key).second) break;
      if (c.kind == Change::KeyDown) state_.keysHeld.insert(c.key);
      else state_.keysHeld.erase(c.key);
    }
    queue_.pop_front();
  }
  out = state_;
}

}  // namespace render
