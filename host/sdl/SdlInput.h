#pragma once
// SDL's pointer, finger and key events as changes of the host's PointerInput.
//
// SDL makes up mouse events from touches and touches from the mouse (both kinds are kept on, so
// that a touch screen and a mouse both work); the made-up ones are skipped here, so each press
// counts once. Finger positions come normalised to the window and are turned into window points.

#include "engine/loop/Input.h"
#include "host/PointerInput.h"

union SDL_Event;

namespace host::sdl {

/// Feeds one SDL event to `input`; events other than pointer, finger and key events are ignored.
void feed(const SDL_Event& event, PointerInput& input);
/// The engine key of an SDL key code; KeyCode::None for keys the engine does not name.
engine::KeyCode keyOf(int sdlKey);

}  // namespace host::sdl
