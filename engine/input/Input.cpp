#include "engine/input/Input.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"
#include "engine/platform/AppEvents.h"

#include <SDL.h>
#include <algorithm>
#include <cmath>
#include <cstdio>

namespace bb {

namespace {

bool contains(const std::vector<SDL_Keycode>& set, SDL_Keycode key) {
    return std::find(set.begin(), set.end(), key) != set.end();
}
void insert(std::vector<SDL_Keycode>& set, SDL_Keycode key) {
    if (!contains(set, key)) {
        set.push_back(key);
    }
}
std::uint8_t bit(NamedButton b) {
    return static_cast<std::uint8_t>(1u << static_cast<int>(b));
}
// The value of larger size; the earlier one wins a tie.
float strongest(float a, float b) {
    return std::fabs(b) > std::fabs(a) ? b : a;
}

} // namespace

const char* inputDeviceName(InputDevice device) {
    switch (device) {
    case InputDevice::None:
        return "none";
    case InputDevice::Touch:
        return "touch";
    case InputDevice::Mouse:
        return "mouse";
    case InputDevice::Keyboard:
        return "keyboard";
    case InputDevice::Gamepad:
        return "gamepad";
    }
    return "?";
}

Input::Input(World& world) : world_(world) {}

Input::~Input() {
    stopRecording();
    for (Pad& p : pads_) {
        if (p.handle != nullptr) {
            SDL_GameControllerClose(p.handle);
        }
    }
    if (controllersStarted_) {
        SDL_QuitSubSystem(SDL_INIT_GAMECONTROLLER);
    }
}

// ---- reading ----

SDL_Keycode Input::resolve(std::string_view name) const {
    auto it = names_.find(name);
    if (it != names_.end()) {
        return it->second;
    }
    const SDL_Keycode key = keyFromName(name);
    if (key == SDLK_UNKNOWN && reported_.insert(std::string(name)).second) {
        Log::line("input: unknown key name '" + std::string(name) + "'; it never reads pressed");
    }
    names_.emplace(std::string(name), key);
    return key;
}

bool Input::keyHeld(std::string_view name) const {
    return keyHeld(resolve(name));
}
bool Input::keyDown(std::string_view name) const {
    return keyDown(resolve(name));
}
bool Input::keyUp(std::string_view name) const {
    return keyUp(resolve(name));
}
bool Input::keyHeld(SDL_Keycode key) const {
    return key != SDLK_UNKNOWN && contains(frameHeld_, key);
}
bool Input::keyDown(SDL_Keycode key) const {
    const KeySet& down = world_.time().inPhysicsStep() ? stepDown_ : frameDown_;
    return key != SDLK_UNKNOWN && contains(down, key);
}
bool Input::keyUp(SDL_Keycode key) const {
    const KeySet& up = world_.time().inPhysicsStep() ? stepUp_ : frameUp_;
    return key != SDLK_UNKNOWN && contains(up, key);
}

float Input::axis(std::string_view name) const {
    if (name == "Horizontal") {
        return frameAxis_;
    }
    if (reported_.insert("axis " + std::string(name)).second) {
        Log::line("input: unknown axis '" + std::string(name) + "' (there is only Horizontal)");
    }
    return 0;
}

int Input::buttonBit(std::string_view name) const {
    if (const auto b = namedButtonFromName(name)) {
        return bit(*b);
    }
    if (reported_.insert("button " + std::string(name)).second) {
        Log::line("input: unknown button '" + std::string(name) +
                  "' (expected AButton, BButton, XButton or YButton)");
    }
    return 0;
}

bool Input::buttonHeld(std::string_view name) const {
    return (frameButtons_ & buttonBit(name)) != 0;
}
bool Input::buttonDown(std::string_view name) const {
    return (frameButtonDown_ & buttonBit(name)) != 0;
}
bool Input::buttonUp(std::string_view name) const {
    return (frameButtonUp_ & buttonBit(name)) != 0;
}
bool Input::buttonHeld(NamedButton b) const {
    return (frameButtons_ & bit(b)) != 0;
}
bool Input::buttonDown(NamedButton b) const {
    return (frameButtonDown_ & bit(b)) != 0;
}
bool Input::buttonUp(NamedButton b) const {
    return (frameButtonUp_ & bit(b)) != 0;
}

bool Input::pointerHeld(int id) const {
    auto it = pointers_.find(id);
    return it != pointers_.end() && it->second.held;
}

Vec2 Input::pointerPosition(int id) const {
    auto it = pointers_.find(id);
    return it == pointers_.end() ? Vec2{} : it->second.position;
}

void Input::dispatchUntakenPresses() {
    if (pressesDispatched_) {
        return;
    }
    pressesDispatched_ = true;
    if (!pressHandler_) {
        return;
    }
    for (std::size_t i = 0; i < frameEvents_.size(); ++i) {
        const PointerEvent e = frameEvents_[i];
        if (e.phase == PointerPhase::Down && !e.taken) {
            pressHandler_(e);
        }
    }
}

// ---- feeding ----

void Input::pressKey(SDL_Keycode key) {
    if (key == SDLK_UNKNOWN || contains(held_, key)) {
        return;
    }
    held_.push_back(key);
    insert(pendingDown_, key);
    device_ = InputDevice::Keyboard;
    record({.kind = ScriptEvent::Kind::Key, .key = key, .down = true});
}

void Input::releaseKey(SDL_Keycode key) {
    auto it = std::find(held_.begin(), held_.end(), key);
    if (it == held_.end()) {
        return;
    }
    held_.erase(it);
    insert(pendingUp_, key);
    record({.kind = ScriptEvent::Kind::Key, .key = key, .down = false});
}

void Input::setScriptButton(NamedButton button, bool held) {
    if (held) {
        device_ = InputDevice::Gamepad;
    }
    scriptButtons_ = held ? (scriptButtons_ | bit(button))
                          : static_cast<std::uint8_t>(scriptButtons_ & ~bit(button));
    updateButtons();
}

void Input::setScriptAxis(float value) {
    scriptAxis_ = std::clamp(value, -1.0f, 1.0f);
    if (std::fabs(scriptAxis_) >= stickDeadZone) {
        device_ = InputDevice::Gamepad;
    }
}

void Input::updateButtons() {
    std::uint8_t combined = scriptButtons_;
    for (const Pad& p : pads_) {
        combined |= p.buttons;
    }
    const std::uint8_t pressed = combined & ~buttons_;
    const std::uint8_t released = buttons_ & ~combined;
    pendingButtonDown_ |= pressed;
    pendingButtonUp_ |= released;
    buttons_ = combined;
    for (int i = 0; i < namedButtonCount; ++i) {
        const auto b = static_cast<NamedButton>(i);
        if ((pressed | released) & bit(b)) {
            record(
                {.kind = ScriptEvent::Kind::Button, .button = b, .down = (pressed & bit(b)) != 0});
        }
    }
}

void Input::addPointer(PointerEvent event) {
    event.taken = false;
    if (event.phase == PointerPhase::Down) {
        device_ = event.isMouse() ? InputDevice::Mouse : InputDevice::Touch;
    }
    PointerState& state = pointers_[event.id];
    state.position = event.position;
    if (event.phase != PointerPhase::Move) {
        state.held = event.phase == PointerPhase::Down;
    }
    // A burst of motion between two frames says no more than its last position.
    if (event.phase == PointerPhase::Move && !pendingEvents_.empty() &&
        pendingEvents_.back().phase == PointerPhase::Move && pendingEvents_.back().id == event.id) {
        pendingEvents_.back().position = event.position;
        return;
    }
    pendingEvents_.push_back(event);
}

void Input::setViewSize(int width, int height) {
    viewWidth_ = std::max(1, width);
    viewHeight_ = std::max(1, height);
}

Vec2 Input::toReference(Vec2 p) const {
    const float w = static_cast<float>(viewWidth_), h = static_cast<float>(viewHeight_);
    const float scale = std::min(w / referenceWidth, h / referenceHeight);
    const float left = (w - referenceWidth * scale) * 0.5f;
    const float top = (h - referenceHeight * scale) * 0.5f;
    return {(p.x - left) / scale, (p.y - top) / scale};
}

int Input::fingerSlot(SDL_TouchID device, SDL_FingerID finger, bool allocate) {
    const auto key = std::make_pair(device, finger);
    if (auto it = fingers_.find(key); it != fingers_.end()) {
        return it->second;
    }
    if (!allocate) {
        return -1;
    }
    int slot = 0;
    for (bool used = true; used; ++slot) {
        used = std::any_of(fingers_.begin(), fingers_.end(),
                           [slot](const auto& f) { return f.second == slot; });
        if (!used) {
            break;
        }
    }
    fingers_[key] = slot;
    return slot;
}

void Input::releaseAll() {
    for (const SDL_Keycode key : KeySet(held_)) {
        releaseKey(key);
    }
    for (Pad& p : pads_) {
        p.buttons = 0;
        p.dpadLeft = p.dpadRight = false;
        p.stickX = 0;
    }
    updateButtons();
    for (auto& [id, state] : pointers_) {
        if (state.held) {
            addPointer({.id = id, .phase = PointerPhase::Up, .position = state.position});
        }
    }
    fingers_.clear();
}

Input::Pad& Input::pad(SDL_JoystickID id) {
    for (Pad& p : pads_) {
        if (p.id == id) {
            return p;
        }
    }
    // Reports of a pad we did not see arrive still count (tests inject them this way).
    pads_.push_back({.id = id, .name = "gamepad " + std::to_string(id)});
    if (padInUse_ < 0) {
        padInUse_ = id;
    }
    return pads_.back();
}

void Input::removePad(SDL_JoystickID id) {
    auto it = std::find_if(pads_.begin(), pads_.end(), [id](const Pad& p) { return p.id == id; });
    if (it == pads_.end()) {
        return;
    }
    const std::string name = it->name;
    if (it->handle != nullptr) {
        SDL_GameControllerClose(it->handle);
    }
    pads_.erase(it);
    updateButtons();
    const bool inUse = id == padInUse_;
    Log::line("input: gamepad removed: " + name + (inUse ? " (the one in use)" : ""));
    if (inUse) {
        padInUse_ = pads_.empty() ? -1 : pads_.front().id;
        if (auto* events = world_.module<AppEvents>()) {
            events->post(AppEvent::GamepadRemoved);
        }
    }
}

void Input::padButton(SDL_JoystickID id, std::uint8_t button, bool down) {
    Pad& p = pad(id);
    padInUse_ = id;
    if (down) {
        device_ = InputDevice::Gamepad;
    }
    auto setBit = [&](NamedButton b) {
        p.buttons = down ? (p.buttons | bit(b)) : static_cast<std::uint8_t>(p.buttons & ~bit(b));
    };
    switch (button) {
    case SDL_CONTROLLER_BUTTON_A:
        setBit(NamedButton::AButton);
        break;
    case SDL_CONTROLLER_BUTTON_B:
        setBit(NamedButton::BButton);
        break;
    case SDL_CONTROLLER_BUTTON_X:
        setBit(NamedButton::XButton);
        break;
    case SDL_CONTROLLER_BUTTON_Y:
        setBit(NamedButton::YButton);
        break;
    case SDL_CONTROLLER_BUTTON_DPAD_LEFT:
        p.dpadLeft = down;
        break;
    case SDL_CONTROLLER_BUTTON_DPAD_RIGHT:
        p.dpadRight = down;
        break;
    default:
        break;
    }
    updateButtons();
}

float Input::padAxis() const {
    float best = 0;
    for (const Pad& p : pads_) {
        const float dpad = (p.dpadRight ? 1.0f : 0.0f) - (p.dpadLeft ? 1.0f : 0.0f);
        const float stick = std::fabs(p.stickX) < stickDeadZone ? 0.0f : p.stickX;
        best = strongest(best, strongest(dpad, stick));
    }
    return best;
}

void Input::handleEvent(const SDL_Event& e) {
    switch (e.type) {
    case SDL_KEYDOWN:
        if (e.key.repeat == 0) {
            pressKey(e.key.keysym.sym);
        }
        break;
    case SDL_KEYUP:
        releaseKey(e.key.keysym.sym);
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        // Touches arrive as fingers too; their mouse copies would count twice.
        if (e.button.which != SDL_TOUCH_MOUSEID && e.button.button == SDL_BUTTON_LEFT) {
            addPointer(
                {.phase = e.type == SDL_MOUSEBUTTONDOWN ? PointerPhase::Down : PointerPhase::Up,
                 .position = toReference(
                     {static_cast<float>(e.button.x), static_cast<float>(e.button.y)})});
        }
        break;
    case SDL_MOUSEMOTION:
        if (e.motion.which != SDL_TOUCH_MOUSEID) {
            addPointer({.phase = PointerPhase::Move,
                        .position = toReference(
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
        addPointer({.id = slot,
                    .phase = phase,
                    .position = toReference({e.tfinger.x * static_cast<float>(viewWidth_),
                                             e.tfinger.y * static_cast<float>(viewHeight_)})});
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
        Pad& p = pad(id);
        if (p.handle != nullptr) {
            // Pads present at start-up are announced twice; keep one handle.
            SDL_GameControllerClose(handle);
            break;
        }
        p.handle = handle;
        const char* name = SDL_GameControllerName(handle);
        p.name = name != nullptr ? name : "unnamed gamepad";
        Log::line("input: gamepad connected: " + p.name);
        break;
    }
    case SDL_CONTROLLERDEVICEREMOVED:
        removePad(e.cdevice.which);
        break;
    case SDL_CONTROLLERBUTTONDOWN:
    case SDL_CONTROLLERBUTTONUP:
        padButton(e.cbutton.which, e.cbutton.button, e.type == SDL_CONTROLLERBUTTONDOWN);
        break;
    case SDL_CONTROLLERAXISMOTION:
        if (e.caxis.axis == SDL_CONTROLLER_AXIS_LEFTX) {
            Pad& p = pad(e.caxis.which);
            p.stickX = std::max(-1.0f, static_cast<float>(e.caxis.value) / 32767.0f);
            if (std::fabs(p.stickX) >= stickDeadZone) {
                padInUse_ = p.id;
                device_ = InputDevice::Gamepad;
            }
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

void Input::startControllers(const std::filesystem::path& userMappings) {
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

// ---- scripts and recording ----

void Input::playScript(InputScript script) {
    script_ = std::move(script);
    scriptNext_ = 0;
    scriptClockSet_ = false;
}

void Input::playDue(double now) {
    if (scriptFinished()) {
        return;
    }
    if (!scriptClockSet_) {
        scriptStart_ = now;
        scriptClockSet_ = true;
    }
    // The clock sums float frame times; a hair of slack keeps 1.50 in the frame at 1.5.
    const double t = now - scriptStart_ + 1e-6;
    while (scriptNext_ < script_.events.size() && script_.events[scriptNext_].time <= t) {
        const ScriptEvent& e = script_.events[scriptNext_++];
        switch (e.kind) {
        case ScriptEvent::Kind::Key:
            e.down ? pressKey(e.key) : releaseKey(e.key);
            break;
        case ScriptEvent::Kind::Button:
            setScriptButton(e.button, e.down);
            break;
        case ScriptEvent::Kind::Axis:
            setScriptAxis(e.axis);
            break;
        case ScriptEvent::Kind::Pointer:
            addPointer(e.pointer);
            break;
        }
    }
}

bool Input::startRecording(const std::filesystem::path& file, std::string& error) {
    stopRecording();
    recording_.open(file, std::ios::binary | std::ios::trunc);
    if (!recording_) {
        error = file.string() + ": cannot write the input recording";
        return false;
    }
    recordingFile_ = file;
    recording_ << "# input recording: seconds from the first frame, then the event\n";
    recordClockSet_ = false;
    recordedAxis_ = 0;
    pendingRecord_.clear();
    return true;
}

void Input::stopRecording() {
    if (recording_.is_open()) {
        recording_.close();
        if (!recording_) {
            Log::line("input: the recording " + recordingFile_.string() + " may be incomplete");
        }
    }
}

void Input::record(const ScriptEvent& event) {
    if (recording_.is_open()) {
        pendingRecord_.push_back(event);
    }
}

void Input::writeRecording(double now) {
    if (!recordClockSet_) {
        recordStart_ = now;
        recordClockSet_ = true;
    }
    const float axisNow = strongest(padAxis(), scriptAxis_);
    if (std::fabs(axisNow - recordedAxis_) > 0.0005f) {
        recordedAxis_ = axisNow;
        record({.kind = ScriptEvent::Kind::Axis, .axis = axisNow});
    }
    for (PointerEvent p : frameEvents_) {
        // Presses in the letterbox bars replay at the nearest edge of the screen.
        p.position = {std::clamp(p.position.x, 0.0f, referenceWidth),
                      std::clamp(p.position.y, 0.0f, referenceHeight)};
        record({.kind = ScriptEvent::Kind::Pointer, .pointer = p});
    }
    if (pendingRecord_.empty()) {
        return;
    }
    // Rounded down, so that a replay at the same frame times applies it in this same frame.
    const double t = std::floor((now - recordStart_) * 10000.0 + 1e-6) / 10000.0;
    char stamp[32];
    std::snprintf(stamp, sizeof stamp, "%.4f ", t);
    for (const ScriptEvent& e : pendingRecord_) {
        recording_ << stamp << scriptLine(e) << "\n";
    }
    pendingRecord_.clear();
    recording_.flush();
}

// ---- frame ----

void Input::beginFrame() {
    const double now = world_.time().unscaledTime();
    playDue(now);

    frameHeld_ = held_;
    frameDown_.swap(pendingDown_);
    pendingDown_.clear();
    frameUp_.swap(pendingUp_);
    pendingUp_.clear();
    stepDown_.insert(stepDown_.end(), frameDown_.begin(), frameDown_.end());
    stepUp_.insert(stepUp_.end(), frameUp_.begin(), frameUp_.end());

    frameButtons_ = buttons_;
    frameButtonDown_ = pendingButtonDown_;
    frameButtonUp_ = pendingButtonUp_;
    pendingButtonDown_ = pendingButtonUp_ = 0;

    const bool right = contains(held_, SDLK_d) || contains(held_, SDLK_RIGHT);
    const bool left = contains(held_, SDLK_a) || contains(held_, SDLK_LEFT);
    const float keys = (right ? 1.0f : 0.0f) - (left ? 1.0f : 0.0f);
    frameAxis_ = std::clamp(strongest(strongest(keys, padAxis()), scriptAxis_), -1.0f, 1.0f);

    frameEvents_.swap(pendingEvents_);
    pendingEvents_.clear();
    pressesDispatched_ = false;
    frameDevice_ = device_;

    if (recording_.is_open()) {
        writeRecording(now);
    }
}

void Input::animate(float) {
    dispatchUntakenPresses();
}

void Input::endFrame() {
    // While the game is paused no step will come: a press then is not kept for later.
    if (stepped_ || world_.time().timeScale() == 0) {
        stepDown_.clear();
        stepUp_.clear();
        stepped_ = false;
    }
}

} // namespace bb
