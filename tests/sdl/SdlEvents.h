/*
 * Each builder zeroes an SDL_Event, sets its type and fills the union member that goes with that
 * type. The event is returned by value, and nothing is queued until the caller pushes it.
 */
#pragma once
// SDL events as the window system would queue them, for tests that push them.
#include <SDL.h>

namespace sdl_events {

inline SDL_Event mouseButton(Uint32 type, Uint8 button, int x, int y) {
    SDL_Event e{};
    e.type = type;
    e.button.button = button;
    // Any type but SDL_MOUSEBUTTONDOWN counts as a release.
    e.button.state = type == SDL_MOUSEBUTTONDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.button.x = x;
    e.button.y = y;
    return e;
}

inline SDL_Event mouseMotion(int x, int y, Uint32 state) {
    SDL_Event e{};
    e.type = SDL_MOUSEMOTION;
    e.motion.x = x;
    e.motion.y = y;
    // A mask of held buttons: SDL_BUTTON_LMASK for a left drag, 0 for hovering.
    e.motion.state = state;
    return e;
}

inline SDL_Event key(Uint32 type, SDL_Keycode sym, bool repeat = false) {
    SDL_Event e{};
    e.type = type;
    e.key.keysym.sym = sym;
    e.key.state = type == SDL_KEYDOWN ? SDL_PRESSED : SDL_RELEASED;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

inline SDL_Event windowEvent(Uint8 what, Uint32 windowId) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = what;
    e.window.windowID = windowId;
    return e;
}

}  // namespace sdl_events
