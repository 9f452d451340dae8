/*
 * Builds SDL events by hand and feeds them to an input world, so a test needs no real device. Each
 * builder starts from a zeroed event and fills in its type, the fields its arguments give and a
 * few fixed ones. SdlInputWorld passes the event on to SdlInput, and the tests call the world's
 * frame() before they look for new input.
 */
#pragma once

#include "engine/platform/SdlInput.h"
#include "tests/engine/input/InputFixture.h"

#include <SDL.h>

namespace bb::test {

/// An input world fed the way the window feeds it: SDL events through SdlInput.
struct SdlInputWorld : InputWorld {
    SdlInputWorld() { sdl.attach(input, events); }
    void send(const SDL_Event& e) { sdl.handleEvent(e); }
    SdlInput sdl;
};

inline SDL_Event keyEvent(SDL_Keycode key, bool down, bool repeat = false) {
    SDL_Event e{};
    e.type = down ? SDL_KEYDOWN : SDL_KEYUP;
    // The key code is set but not the scancode or the modifiers, so a test that needs Alt held
    // writes keysym.mod itself.
    e.key.keysym.sym = key;
    e.key.repeat = repeat ? 1 : 0;
    return e;
}

inline SDL_Event padButtonEvent(SDL_JoystickID pad, SDL_GameControllerButton button, bool down) {
    SDL_Event e{};
    e.type = down ? SDL_CONTROLLERBUTTONDOWN : SDL_CONTROLLERBUTTONUP;
    e.cbutton.which = pad;
    e.cbutton.button = static_cast<Uint8>(button);
    return e;
}

inline SDL_Event padStickEvent(SDL_JoystickID pad, Sint16 value) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERAXISMOTION;
    e.caxis.which = pad;
    e.caxis.axis = SDL_CONTROLLER_AXIS_LEFTX;
    e.caxis.value = value;
    return e;
}

inline SDL_Event padRemovedEvent(SDL_JoystickID pad) {
    SDL_Event e{};
    e.type = SDL_CONTROLLERDEVICEREMOVED;
    e.cdevice.which = pad;
    return e;
}

inline SDL_Event mouseEvent(Uint32 type, int x, int y, Uint8 button = SDL_BUTTON_LEFT,
                            Uint32 which = 0) {
    SDL_Event e{};
    e.type = type;
    // SDL_Event is a union, so the member filled in must match the type. For motion the button
    // argument is ignored.
    if (type == SDL_MOUSEMOTION) {
        e.motion.x = x;
        e.motion.y = y;
        e.motion.which = which;
    } else {
        e.button.x = x;
        e.button.y = y;
        e.button.button = button;
        e.button.which = which;
    }
    return e;
}

inline SDL_Event fingerEvent(Uint32 type, SDL_FingerID finger, float x, float y) {
    SDL_Event e{};
    e.type = type;
    e.tfinger.touchId = 1;
    e.tfinger.fingerId = finger;
    // SDL gives finger positions as fractions of the window, 0 to 1, while mouse positions are in
    // window units.
    e.tfinger.x = x;
    e.tfinger.y = y;
    return e;
}

inline SDL_Event windowEvent(SDL_WindowEventID id) {
    SDL_Event e{};
    e.type = SDL_WINDOWEVENT;
    e.window.event = static_cast<Uint8>(id);
    return e;
}

inline SDL_Event appEvent(Uint32 type) {
    SDL_Event e{};
    e.type = type;
    return e;
}

} // namespace bb::test
