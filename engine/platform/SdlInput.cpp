/*
 * Turns SDL events into calls on the attached Input. Keys go by name, mouse and touch as pointer
 * reports in reference coordinates, and pads as buttons and axes tagged with SDL's instance id.
 * Two maps hold state between events: one gives each finger on the glass a small slot number, the
 * other holds the open controller handles. Pads are opened only once startControllers() has
 * succeeded, and closeControllers() undoes that; attach() has to come before events that should
 * count, since without an Input they are dropped.
 */
#include "engine/platform/SdlInput.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/KeyNames.h"
#include "engine/platform/AppEvents.h"

#include <SDL.h>
#include <algorithm>
#include <iterator>

namespace bb {

namespace {

// By SDL's numbers for them.
constexpr PadButton sdlButtons[] = {
    PadButton::South,      PadButton::East,         PadButton::West,          PadButton::North,
    PadButton::Back,       PadButton::Guide,        PadButton::Start,         PadButton::LeftStick,
    PadButton::RightStick, PadButton::LeftShoulder, PadButton::RightShoulder, PadButton::DpadUp,
    PadButton::DpadDown,   PadButton::DpadLeft,     PadButton::DpadRight,     PadButton::Misc,
    PadButton::Paddle1,    PadButton::Paddle2,      PadButton::Paddle3,       PadButton::Paddle4,
    PadButton::Touchpad};
// The tables are indexed directly by SDL's numbers, so an SDL with more or fewer entries stops the
// build here rather than shifting or missing buttons.
static_assert(std::size(sdlButtons) == SDL_CONTROLLER_BUTTON_MAX);
constexpr PadAxis sdlAxes[] = {PadAxis::LeftX,  PadAxis::LeftY,       PadAxis::RightX,
                               PadAxis::RightY, PadAxis::LeftTrigger, PadAxis::RightTrigger};
static_assert(std::size(sdlAxes) == SDL_CONTROLLER_AXIS_MAX);

} // namespace

SdlInput::~SdlInput() {
    // Does nothing if the owner has already closed the controllers, as Window's destructor does
    // before it shuts down video.
    closeControllers();
}

void SdlInput::attach(Input* input, AppEvents* events) {
    input_ = input;
    events_ = events;
}

std::string SdlInput::keyName(const SDL_Event& e) {
    // Goes by the key's symbol, so it follows the keyboard layout. The bb:: is needed because this
    // member hides the free function of the same name.
    return bb::keyName(SDL_GetKeyName(e.key.keysym.sym));
}

void SdlInput::releaseAll() {
    // A finger still on the glass loses its slot here, so its later motion and lift are ignored
    // until it touches down anew.
    fingers_.clear();
    if (input_ != nullptr) {
        input_->releaseAll();
    }
}

// Returns the finger's slot, or -1 if it has none and `allocate` is false. SDL's ids can be large
// and arbitrary, while slots stay small.
int SdlInput::fingerSlot(std::int64_t device, std::int64_t finger, bool allocate) {
    const auto key = std::make_pair(device, finger);
    if (auto it = fingers_.find(key); it != fingers_.end()) {
        return it->second;
    }
    if (!allocate) {
        return -1;
    }
    // Takes the lowest free slot: with 0 and 1 held, lifting 0 lets the next finger have 0 again,
    // while the other keeps 1.
    int slot = 0;
    while (std::any_of(fingers_.begin(), fingers_.end(),
                       [slot](const auto& f) { return f.second == slot; })) {
        ++slot;
    }
    fingers_[key] = slot;
    return slot;
}

void SdlInput::handleEvent(const SDL_Event& e) {
    if (input_ == nullptr) {
        return;
    }
    Input& in = *input_;
    switch (e.type) {
    case SDL_KEYDOWN:
        // Held keys repeat their down event; only the first counts as a press.
        if (e.key.repeat == 0) {
            if (const std::string name = keyName(e); !name.empty()) {
                in.pressKey(name);
            }
        }
        break;
    case SDL_KEYUP:
        if (const std::string name = keyName(e); !name.empty()) {
            in.releaseKey(name);
        }
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Touches arrive as fingers too; their mouse copies would count twice.
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
            in.addPointer(
                {.phase = e.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Down : PointerPhase::Up,
                 .position = in.toReference(
                     {static_cast<float>(e.button.x), static_cast<float>(e.button.y)})});
        }
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) {
            in.addPointer({.phase = PointerPhase::Move,
                           .position = in.toReference(
                               {static_cast<float>(e.motion.x), static_cast<float>(e.motion.y)})});
        }
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION: {
        const int slot =
            fingerSlot(e.tfinger.touchId, e.tfinger.fingerId, e.type == SDL_FINGERDOWN);
        // Motion or lift of a finger whose touch-down was not seen, or was forgotten by
        // releaseAll().
        if (slot < 0) {
            break;
        }
        const PointerPhase phase = e.type == SDL_FINGERDOWN ? PointerPhase::Down
                                   : e.type == SDL_FINGERUP ? PointerPhase::Up
                                                            : PointerPhase::Move;
        // SDL gives finger positions as fractions of the window, so they are scaled to the view
        // first: 0.5 across a view 1280 wide is 640.
        in.addPointer(
            {.id = slot,
             .phase = phase,
             .position = in.toReference({e.tfinger.x * static_cast<float>(in.viewWidth()),
                                         e.tfinger.y * static_cast<float>(in.viewHeight())})});
        // The slot is freed only once the lift has been reported under it.
        if (phase == PointerPhase::Up) {
            fingers_.erase({e.tfinger.touchId, e.tfinger.fingerId});
        }
        break;
    }
    case SDL_CONTROLLERDEVICEADDED: {
        if (!controllersStarted_) {
            break;
        }
        // `which` is a device index in this event but an instance id in the removed, button and
        // axis events, so the id is looked up and used as the key.
        SDL_GameController* handle = SDL_GameControllerOpen(e.cdevice.which);
        if (handle == nullptr) {
            Log::line("input: cannot open gamepad " + std::to_string(e.cdevice.which) + ": " +
                      SDL_GetError());
            break;
        }
        const SDL_JoystickID id = SDL_JoystickInstanceID(SDL_GameControllerGetJoystick(handle));
        if (pads_.count(id) != 0) {
            // Pads present at start-up are announced twice; keep one handle.
            SDL_GameControllerClose(handle);
            break;
        }
        pads_[id] = handle;
        const char* name = SDL_GameControllerName(handle);
        in.padConnected(id, name != nullptr ? name : "unnamed gamepad");
        break;
    }
    case SDL_CONTROLLERDEVICEREMOVED:
        if (auto it = pads_.find(e.cdevice.which); it != pads_.end()) {
            SDL_GameControllerClose(it->second);
            pads_.erase(it);
        }
        // padRemoved() decides whether the loss is worth telling the application about.
        if (in.padRemoved(e.cdevice.which) && events_ != nullptr) {
            events_->post(AppEvent::GamepadRemoved);
        }
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (e.cbutton.button < std::size(sdlButtons)) {
            in.padButton(e.cbutton.which, sdlButtons[e.cbutton.button],
                         e.type == SDL_CONTROLLERBUTTONDOWN);
        }
        break;
    case SDL_CONTROLLERAXISMOTION:
        if (e.caxis.axis < std::size(sdlAxes)) {
            // SDL's axes run from -32768 to 32767; the lowest value would give slightly less than
            // -1, hence the clamp.
            in.padAxis(e.caxis.which, sdlAxes[e.caxis.axis],
                       std::max(-1.0f, static_cast<float>(e.caxis.value) / 32767.0f));
        }
        break;
    case SDL_JOYDEVICEADDED:
        // `which` is a device index here too, and the joystick is not opened, so its name is asked
        // for by index.
        if (controllersStarted_ && SDL_IsGameController(e.jdevice.which) == SDL_FALSE) {
            const char* name = SDL_JoystickNameForIndex(e.jdevice.which);
            Log::line(std::string("input: joystick '") + (name != nullptr ? name : "?") +
                      "' has no gamepad mapping; it can get one in " + mappingsFile_.string());
        }
        break;
    default:
        break;
    }
}

void SdlInput::startControllers(const std::filesystem::path& userMappings) {
    // Kept even if the start fails or the file does not exist, as the message about unmapped
    // joysticks names this path.
    mappingsFile_ = userMappings;
    // Buttons by position (south = AButton) on every make of pad, not by printed label.
    SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
    // A repeated call skips the start but still reads the mappings file again.
    if (!controllersStarted_) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            Log::line(std::string("input: gamepads unavailable: ") + SDL_GetError());
            return;
        }
        controllersStarted_ = true;
    }
    std::error_code ec;
    // With an error code given, exists() does not throw; a path that cannot be checked counts as
    // absent.
    if (!std::filesystem::exists(userMappings, ec)) {
        return;
    }
    const int added = SDL_GameControllerAddMappingsFromFile(userMappings.c_str());
    if (added < 0) {
        Log::line("input: cannot read gamepad mappings from " + userMappings.string() + ": " +
                  SDL_GetError());
    } else {
        Log::line("input: " + std::to_string(added) + " gamepad mappings from " +
                  userMappings.string());
    }
}

void SdlInput::closeControllers() {
    // Handles must be closed before the subsystem that owns them quits. Clearing the map and the
    // flag makes a second call do nothing and lets startControllers() begin again.
    for (auto& [id, handle] : pads_) {
        SDL_GameControllerClose(handle);
    }
    pads_.clear();
    if (controllersStarted_) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
        controllersStarted_ = false;
    }
}

} // namespace bb
