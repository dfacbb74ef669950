/*
 * Translates one SDL event at a time into calls on the host's PointerInput, holding no state of
 * its own. Window size is read back from the input, so its mapping has to be set before an event
 * is fed; SdlHost does so before polling and again on a resize. The key lookup is also used
 * directly by SdlHost for its list of pressed keys.
 */
#include "host/sdl/SdlInput.h"

#include <SDL2/SDL.h>

namespace host::sdl {

using engine::KeyCode;

KeyCode keyOf(int k) {
  // Letters and digits keep their number: 'a' (97) becomes the KeyCode of value 97.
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
  // Counts on F1 to F12 being consecutive in both numberings: SDLK_F5 lies 4 past SDLK_F1, so it
  // gives KeyCode::F1 + 4.
  if (k >= SDLK_F1 && k <= SDLK_F12) return static_cast<KeyCode>(static_cast<int>(KeyCode::F1) + (k - SDLK_F1));
  return KeyCode::None;
}

void feed(const SDL_Event& e, PointerInput& input) {
  const auto mouse = [](const auto& m) { return m.which != SDL_TOUCH_MOUSEID; };
  const auto touch = [](const SDL_TouchFingerEvent& f) { return f.touchId != SDL_MOUSE_TOUCHID; };
  // Finger coordinates run from 0 to 1: x = 0.5 in a window 400 wide becomes 200, the unit mouse
  // events already use.
  const float w = input.windowWidth(), h = input.windowHeight();
  switch (e.type) {
    case SDL_MOUSEMOTION:
      if (mouse(e.motion)) input.mouseMove(static_cast<float>(e.motion.x), static_cast<float>(e.motion.y));
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (mouse(e.button) && e.button.button == SDL_BUTTON_LEFT)
        input.mouseDown(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      break;
    case SDL_MOUSEBUTTONUP:
      if (mouse(e.button) && e.button.button == SDL_BUTTON_LEFT)
        input.mouseUp(static_cast<float>(e.button.x), static_cast<float>(e.button.y));
      break;
    case SDL_FINGERDOWN:
      if (touch(e.tfinger))
        input.fingerDown(static_cast<std::int64_t>(e.tfinger.fingerId), e.tfinger.x * w, e.tfinger.y * h);
      break;
    case SDL_FINGERMOTION:
      if (touch(e.tfinger))
        input.fingerMove(static_cast<std::int64_t>(e.tfinger.fingerId), e.tfinger.x * w, e.tfinger.y * h);
      break;
    case SDL_FINGERUP:
      if (touch(e.tfinger))
        input.fingerUp(static_cast<std::int64_t>(e.tfinger.fingerId), e.tfinger.x * w, e.tfinger.y * h);
      break;
    case SDL_KEYDOWN:
      // A held key sends further key-downs marked as repeats; only the first press counts.
      if (!e.key.repeat) input.keyDown(keyOf(e.key.keysym.sym));
      break;
    case SDL_KEYUP:
      if (!e.key.repeat) input.keyUp(keyOf(e.key.keysym.sym));
      break;
    default: break;
  }
}

}  // namespace host::sdl
