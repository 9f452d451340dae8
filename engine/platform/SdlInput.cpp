#include "engine/platform/SdlInput.h"

#include "engine/core/Log.h"
#include "engine/input/Input.h"
#include "engine/input/KeyNames.h"
#include "engine/platform/AppEvents.h"

#include <SDL.h>
#include <algorithm>
#include <optional>

namespace bb {

namespace {

std::optional<PadButton> padButtonOf(Uint8 button) {
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
        return PadButton::South;
    case SDL_CONTROLLER_BUTTON_B:
        return PadButton::East;
    case SDL_CONTROLLER_BUTTON_X:
        return PadButton::West;
    case SDL_CONTROLLER_BUTTON_Y:
        return PadButton::North;
    case SDL_CONTROLLER_BUTTON_BACK:
        return PadButton::Back;
    case SDL_CONTROLLER_BUTTON_GUIDE:
        return PadButton::Guide;
    case SDL_CONTROLLER_BUTTON_START:
        return PadButton::Start;
    case SDL_CONTROLLER_BUTTON_LEFTSTICK:
        return PadButton::LeftStick;
    case SDL_CONTROLLER_BUTTON_RIGHTSTICK:
        return PadButton::RightStick;
    case SDL_CONTROLLER_BUTTON_LEFTSHOULDER:
        return PadButton::LeftShoulder;
    case SDL_CONTROLLER_BUTTON_RIGHTSHOULDER:
        return PadButton::RightShoulder;
    case SDL_CONTROLLER_BUTTON_DPAD_UP:
        return PadButton::DpadUp;
    case SDL_CONTROLLER_BUTTON_DPAD_DOWN:
        return PadButton::DpadDown;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        return PadButton::DpadLeft;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        return PadButton::DpadRight;
    case SDL_CONTROLLER_BUTTON_MISC1:
        return PadButton::Misc;
    case SDL_CONTROLLER_BUTTON_PADDLE1:
        return PadButton::Paddle1;
    case SDL_CONTROLLER_BUTTON_PADDLE2:
        return PadButton::Paddle2;
    case SDL_CONTROLLER_BUTTON_PADDLE3:
        return PadButton::Paddle3;
    case SDL_CONTROLLER_BUTTON_PADDLE4:
        return PadButton::Paddle4;
    case SDL_CONTROLLER_BUTTON_TOUCHPAD:
        return PadButton::Touchpad;
    default:
        return std::nullopt;
    }
}

std::optional<PadAxis> padAxisOf(Uint8 axis) {
    switch (axis) {
    case SDL_CONTROLLER_AXIS_LEFTX:
        return PadAxis::LeftX;
    case SDL_CONTROLLER_AXIS_LEFTY:
        return PadAxis::LeftY;
    case SDL_CONTROLLER_AXIS_RIGHTX:
        return PadAxis::RightX;
    case SDL_CONTROLLER_AXIS_RIGHTY:
        return PadAxis::RightY;
    case SDL_CONTROLLER_AXIS_TRIGGERLEFT:
        return PadAxis::LeftTrigger;
    case SDL_CONTROLLER_AXIS_TRIGGERRIGHT:
        return PadAxis::RightTrigger;
    default:
        return std::nullopt;
    }
}

} // namespace

SdlInput::~SdlInput() {
    closeControllers();
}

void SdlInput::attach(Input* input, AppEvents* events) {
    input_ = input;
    events_ = events;
}

std::string SdlInput::keyName(const SDL_Event& e) {
    return bb::keyName(SDL_GetKeyName(e.key.keysym.sym));
}

void SdlInput::releaseAll() {
    fingers_.clear();
    if (input_ != nullptr) {
        input_->releaseAll();
    }
}

int SdlInput::fingerSlot(std::int64_t device, std::int64_t finger, bool allocate) {
    const auto key = std::make_pair(device, finger);
    if (auto it = fingers_.find(key); it != fingers_.end()) {
        return it->second;
    }
    if (!allocate) {
        return -1;
    }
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
        if (slot < 0) {
            break;
        }
        const PointerPhase phase = e.type == SDL_FINGERDOWN ? PointerPhase::Down
                                   : e.type == SDL_FINGERUP ? PointerPhase::Up
                                                            : PointerPhase::Move;
        in.addPointer(
            {.id = slot,
             .phase = phase,
             .position = in.toReference({e.tfinger.x * static_cast<float>(in.viewWidth()),
                                         e.tfinger.y * static_cast<float>(in.viewHeight())})});
        if (phase == PointerPhase::Up) {
            fingers_.erase({e.tfinger.touchId, e.tfinger.fingerId});
        }
        break;
    }
    case SDL_CONTROLLERDEVICEADDED: {
        if (!controllersStarted_) {
            break;
        }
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
        if (in.padRemoved(e.cdevice.which) && events_ != nullptr) {
            events_->post(AppEvent::GamepadRemoved);
        }
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        if (const auto button = padButtonOf(e.cbutton.button)) {
            in.padButton(e.cbutton.which, *button, e.type == SDL_CONTROLLERBUTTONDOWN);
        }
        break;
    case SDL_CONTROLLERAXISMOTION:
        if (const auto axis = padAxisOf(e.caxis.axis)) {
            in.padAxis(e.caxis.which, *axis,
                       std::max(-1.0f, static_cast<float>(e.caxis.value) / 32767.0f));
        }
        break;
    case SDL_JOYDEVICEADDED:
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
    mappingsFile_ = userMappings;
    // Buttons by position (south = AButton) on every make of pad, not by printed label.
    SDL_SetHint(SDL_HINT_GAMECONTROLLER_USE_BUTTON_LABELS, "0");
    if (!controllersStarted_) {
        if (SDL_InitSubSystem(SDL_INIT_GAMECONTROLLER) != 0) {
            Log::line(std::string("input: gamepads unavailable: ") + SDL_GetError());
            return;
        }
        controllersStarted_ = true;
    }
    std::error_code ec;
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
