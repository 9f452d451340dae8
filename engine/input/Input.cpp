/*
 * Gathers key, gamepad, pointer and script input between frames and turns it into one fixed
 * snapshot per frame for game code. The feeding methods change live state such as held_ and pads_
 * and collect edges in the pending sets; beginFrame first plays the script lines now due, then
 * moves the pending data into the frame fields that the readers use. Presses and releases are also
 * kept in step sets, which physics steps read instead, until endFrame drops them. A recording taps
 * the same feeding path, so its lines replay through the calls that live input uses. Keys are
 * handled as numbers that index keyNames_, given out on first use by resolve.
 */
#include "engine/input/Input.h"

#include "engine/core/Log.h"
#include "engine/core/World.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

namespace bb {

namespace {

bool contains(const std::vector<int>& set, int key) {
    return std::find(set.begin(), set.end(), key) != set.end();
}
// Keeps the order of first insertion, which keysDown relies on to list keys in the order pressed.
// A key that goes down twice between two frames is stored once.
void insert(std::vector<int>& set, int key) {
    if (!contains(set, key)) {
        set.push_back(key);
    }
}
std::uint8_t bit(NamedButton b) {
    return static_cast<std::uint8_t>(1u << static_cast<int>(b));
}
std::uint32_t padBit(PadButton b) {
    return 1u << static_cast<int>(b);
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
    // Reached only by a value outside the enumerators, since each of them returns above.
    return "?";
}

Input::Input(World& world) : world_(world) {
    InputBindings table;
    std::string error;
    if (!loadInputBindings(world.data().root() / bindingsFile, bindingsFile, table, error)) {
        Log::line(error);
        Log::line(std::string("input: ") + bindingsFile +
                  " not used; playing with the built-in bindings");
        // Replaces the table whole, so nothing a failed load may have put in it is used.
        table = InputBindings::builtIn();
    }
    setBindings(std::move(table));
}

// Goes through stopRecording rather than leaving the stream to close itself, so that a failed
// close is still logged.
Input::~Input() {
    stopRecording();
}

// ---- reading ----

int Input::resolve(std::string_view name) const {
    if (auto it = names_.find(name); it != names_.end()) {
        return it->second;
    }
    const std::string canonical = keyName(name);
    int key = -1;
    if (canonical.empty()) {
        if (reported_.insert(std::string(name)).second) {
            Log::line("input: unknown key name '" + std::string(name) +
                      "'; it never reads pressed");
        }
    } else if (auto it = names_.find(canonical); it != names_.end()) {
        key = it->second;
    } else {
        key = static_cast<int>(keyNames_.size());
        keyNames_.push_back(canonical);
        names_.emplace(canonical, key);
    }
    // Remembers the spelling as asked for, with -1 when it is unknown, so the next call ends at
    // the first lookup. When the spelling is already the canonical one, emplace finds it there and
    // does nothing.
    names_.emplace(std::string(name), key);
    return key;
}

bool Input::keyHeld(Key key) const {
    // The test for a negative number comes first because -1 stands for an unknown key.
    return key.number >= 0 && contains(frameHeld_, key.number);
}
bool Input::keyDown(Key key) const {
    return key.number >= 0 && contains(downKeys(), key.number);
}
bool Input::keyUp(Key key) const {
    // Inside a physics step the step set is used, as it also holds releases from earlier frames
    // that ran no step.
    const KeySet& up = world_.time().inPhysicsStep() ? stepUp_ : frameUp_;
    return key.number >= 0 && contains(up, key.number);
}

const Input::KeySet& Input::downKeys() const {
    return world_.time().inPhysicsStep() ? stepDown_ : frameDown_;
}

bool Input::anyKeyDown() const {
    return !downKeys().empty();
}

std::vector<std::string> Input::keysDown() const {
    const KeySet& down = downKeys();
    std::vector<std::string> names;
    for (int key : down) {
        names.push_back(keyNames_[static_cast<std::size_t>(key)]);
    }
    return names;
}

bool Input::boundKeyDown(std::string_view name) const {
    // Watched every frame for rare keys: finding the binding by name is most of the cost.
    if (!anyKeyDown()) {
        return false;
    }
    if (const KeyBinding* binding = bindings_.key(name)) {
        // boundKeys_ runs parallel to bindings_.keys, so the distance of the binding from the
        // start of that vector is also the index of its key numbers. setBindings must rebuild both
        // together.
        const KeySet& keys = boundKeys_[static_cast<std::size_t>(binding - bindings_.keys.data())];
        return std::any_of(keys.begin(), keys.end(), [this](int key) { return keyDown(Key{key}); });
    }
    if (reported_.insert("keys " + std::string(name)).second) {
        Log::line("input: no keys are bound to '" + std::string(name) + "' in " + bindingsFile);
    }
    return false;
}

float Input::axis(std::string_view name) const {
    for (std::size_t i = 0; i < bindings_.axes.size(); ++i) {
        if (bindings_.axes[i].name == name) {
            // frameAxes_ has the same order as bindings_.axes; the value was worked out in
            // beginFrame and stays put for the frame.
            return frameAxes_[i];
        }
    }
    // The prefix keeps axis names apart from key, binding and button names in the shared reported_
    // set, so a bad axis "foo" is still logged after a bad key "foo".
    if (reported_.insert("axis " + std::string(name)).second) {
        std::string known;
        for (const AxisBinding& a : bindings_.axes) {
            known += (known.empty() ? "" : ", ") + a.name;
        }
        Log::line("input: unknown axis '" + std::string(name) + "' (the axes are " +
                  (known.empty() ? std::string("none") : known) + ")");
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
    // With no bit set, the masks in the callers give 0, so an unknown button reads as neither
    // held, down nor up.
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

bool Input::anyGamepadButtonDown() const {
    // framePadPress_ covers pad buttons that no named button is bound to; frameButtonDown_ adds
    // the scripted ones, which never pass through padButton.
    return framePadPress_ || frameButtonDown_ != 0;
}

bool Input::pointerHeld(int id) const {
    // Uses find and not the index operator, which would add an entry for an id that was never
    // reported.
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
    // Set before the handler runs, so a call made from inside the handler returns at once and no
    // press is handed out twice.
    pressesDispatched_ = true;
    if (!pressHandler_) {
        return;
    }
    for (std::size_t i = 0; i < frameEvents_.size(); ++i) {
        // Works on a copy and by index, so the handler's argument stays valid even if the handler
        // changes the frame's event list.
        const PointerEvent e = frameEvents_[i];
        if (e.phase == PointerPhase::Down && !e.taken) {
            pressHandler_(e);
        }
    }
}

// ---- bindings ----

void Input::setBindings(InputBindings bindings) {
    bindings_ = std::move(bindings);
    auto keys = [this](const std::vector<std::string>& names) {
        std::vector<int> out;
        for (const std::string& n : names) {
            // Unknown key names are left out of the binding; resolve has already logged them.
            if (const int key = resolve(n); key >= 0) {
                out.push_back(key);
            }
        }
        return out;
    };
    auto mask = [](const std::vector<PadButton>& buttons) {
        std::uint32_t m = 0;
        for (PadButton b : buttons) {
            m |= padBit(b);
        }
        return m;
    };
    axes_.clear();
    for (const AxisBinding& a : bindings_.axes) {
        // A stick of -1 means that the axis reads none. Only the axis named "Horizontal" is marked
        // scripted, so setScriptAxis has no effect with a table that lacks it.
        axes_.push_back({.negativeKeys = keys(a.negativeKeys),
                         .positiveKeys = keys(a.positiveKeys),
                         .negativeButtons = mask(a.negativeButtons),
                         .positiveButtons = mask(a.positiveButtons),
                         .stick = a.stick ? static_cast<int>(*a.stick) : -1,
                         .deadZone = a.deadZone,
                         .scripted = a.name == "Horizontal"});
    }
    frameAxes_.assign(axes_.size(), 0.0f);
    boundKeys_.clear();
    for (const KeyBinding& k : bindings_.keys) {
        boundKeys_.push_back(keys(k.keys));
    }
    for (int i = 0; i < namedButtonCount; ++i) {
        buttonMasks_[static_cast<std::size_t>(i)] =
            mask(bindings_.buttons[static_cast<std::size_t>(i)]);
    }
    // The new masks can change which named buttons count as held while a pad button stays down.
    // That difference is queued here as a press or release for the next frame.
    updateButtons();
}

// ---- feeding ----

void Input::pressKey(std::string_view name) {
    press(resolve(name));
}

void Input::releaseKey(std::string_view name) {
    release(resolve(name));
}

void Input::press(int key) {
    // Auto-repeat of a held key stops here, so it makes no new press, does not change the last
    // device and is not recorded.
    if (key < 0 || contains(held_, key)) {
        return;
    }
    held_.push_back(key);
    // The press stays in pendingDown_ even if the key is let go before the next frame. Such a
    // quick tap reads as both down and up in that frame, but not as held.
    insert(pendingDown_, key);
    device_ = InputDevice::Keyboard;
    record({.kind = ScriptEvent::Kind::Key,
            .key = keyNames_[static_cast<std::size_t>(key)],
            .down = true});
}

void Input::release(int key) {
    auto it = std::find(held_.begin(), held_.end(), key);
    // A release without a matching press is dropped, so an up edge is queued only for a key that
    // was held.
    if (it == held_.end()) {
        return;
    }
    held_.erase(it);
    insert(pendingUp_, key);
    record({.kind = ScriptEvent::Kind::Key,
            .key = keyNames_[static_cast<std::size_t>(key)],
            .down = false});
}

void Input::setScriptButton(NamedButton button, bool held) {
    if (held) {
        device_ = InputDevice::Gamepad;
    }
    // The cast is needed because ~ and & work on int, which would not fit the type of the other
    // branch without a change of type.
    scriptButtons_ = held ? (scriptButtons_ | bit(button))
                          : static_cast<std::uint8_t>(scriptButtons_ & ~bit(button));
    updateButtons();
}

void Input::setScriptAxis(float value) {
    // Kept apart from the pads and merged in beginFrame. The dead zone below decides only whether
    // this counts as use of a gamepad; a small value is still stored as it is.
    scriptAxis_ = std::clamp(value, -1.0f, 1.0f);
    if (std::fabs(scriptAxis_) >= stickDeadZone) {
        device_ = InputDevice::Gamepad;
    }
}

std::uint8_t Input::namedButtons(const Pad& p) const {
    std::uint8_t out = 0;
    for (int i = 0; i < namedButtonCount; ++i) {
        if ((p.held & buttonMasks_[static_cast<std::size_t>(i)]) != 0) {
            out |= bit(static_cast<NamedButton>(i));
        }
    }
    return out;
}

// Merges the scripted buttons with those of all pads and queues the differences from the last
// merge. It must run after any change to pads_, scriptButtons_ or buttonMasks_. With two pads
// holding the same button, letting go on one makes no release, because the merged bit stays set.
void Input::updateButtons() {
    std::uint8_t combined = scriptButtons_;
    for (const Pad& p : pads_) {
        combined |= namedButtons(p);
    }
    // If bit 0 was held and now only bit 1 is, buttons_ is 1 and combined is 2: pressed becomes 2
    // and released becomes 1.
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
    // A move leaves the held flag alone, so a pointer first seen moving reads as not held.
    if (event.phase != PointerPhase::Move) {
        state.held = event.phase == PointerPhase::Down;
    }
    // A burst of motion between two frames says no more than its last position.
    if (event.phase == PointerPhase::Move && !pendingEvents_.empty() &&
        pendingEvents_.back().phase == PointerPhase::Move && pendingEvents_.back().id == event.id) {
        // Only the newest event may be merged into. Joining a move with an older one across a
        // press or release would change where that press or release seems to happen in the path.
        pendingEvents_.back().position = event.position;
        return;
    }
    pendingEvents_.push_back(event);
}

void Input::setViewSize(int width, int height) {
    // At least 1, so that toReference never divides by a scale of zero, as in a minimised window.
    viewWidth_ = std::max(1, width);
    viewHeight_ = std::max(1, height);
}

Vec2 Input::toReference(Vec2 p) const {
    const float w = static_cast<float>(viewWidth_), h = static_cast<float>(viewHeight_);
    // The smaller ratio makes the whole reference screen fit, and the rest becomes equal bars. For
    // a 1600 by 1200 window the scale is 0.8333, left is 0 and top is 150, so the window point
    // (800, 600) maps to (960, 540). Points in the bars map outside the reference screen.
    const float scale = std::min(w / referenceWidth, h / referenceHeight);
    const float left = (w - referenceWidth * scale) * 0.5f;
    const float top = (h - referenceHeight * scale) * 0.5f;
    return {(p.x - left) / scale, (p.y - top) / scale};
}

void Input::releaseAll() {
    // Loops over a copy because release erases from held_.
    for (const int key : KeySet(held_)) {
        release(key);
    }
    for (Pad& p : pads_) {
        p.held = 0;
        p.axes = {};
    }
    updateButtons();
    for (auto& [id, state] : pointers_) {
        if (state.held) {
            // addPointer finds an existing entry here, so it adds nothing to the map being walked.
            // It also clears the held flag and queues the release for the next frame.
            addPointer({.id = id, .phase = PointerPhase::Up, .position = state.position});
        }
    }
}

// Finds the pad or adds it. The reference is good only until pads_ next grows or shrinks, so
// callers should not keep it.
Input::Pad& Input::pad(int id) {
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

void Input::padConnected(int id, std::string name) {
    Pad& p = pad(id);
    p.name = std::move(name);
    Log::line("input: gamepad connected: " + p.name);
}

bool Input::padRemoved(int id) {
    auto it = std::find_if(pads_.begin(), pads_.end(), [id](const Pad& p) { return p.id == id; });
    if (it == pads_.end()) {
        return false;
    }
    // Copied before the erase, which would leave the iterator and its name invalid for the log
    // line.
    const std::string name = it->name;
    pads_.erase(it);
    // With the pad gone from the list, the named buttons that only it held are released here.
    updateButtons();
    const bool inUse = id == padInUse_;
    Log::line("input: gamepad removed: " + name + (inUse ? " (the one in use)" : ""));
    if (inUse) {
        // Falls back to the first pad left, so that padInUse_ names a pad in the list, or is -1
        // when there is none.
        padInUse_ = pads_.empty() ? -1 : pads_.front().id;
    }
    return inUse;
}

void Input::padButton(int id, PadButton button, bool down) {
    Pad& p = pad(id);
    padInUse_ = id;
    const std::uint32_t b = padBit(button);
    if (down) {
        device_ = InputDevice::Gamepad;
        // Must look at p.held before it is updated below: a repeated report of a button already
        // down is not a new press. The flag stays set once any press was seen in this gap between
        // frames.
        pendingPadPress_ = pendingPadPress_ || (p.held & b) == 0;
    }
    p.held = down ? (p.held | b) : (p.held & ~b);
    updateButtons();
}

void Input::padAxis(int id, PadAxis axis, float value) {
    Pad& p = pad(id);
    const float v = std::clamp(value, -1.0f, 1.0f);
    p.axes[static_cast<std::size_t>(axis)] = v;
    // Moving a stick counts as a press only past the dead zone of an axis that reads it.
    const bool beyond = std::any_of(axes_.begin(), axes_.end(), [&](const Axis& a) {
        return a.stick == static_cast<int>(axis) && std::fabs(v) >= a.deadZone;
    });
    if (beyond) {
        padInUse_ = id;
        device_ = InputDevice::Gamepad;
    }
}

float Input::padValue(const Axis& a) const {
    float best = 0;
    for (const Pad& p : pads_) {
        // Opposite buttons held together cancel out to 0, which lets the stick decide.
        const float dpad = ((p.held & a.positiveButtons) != 0 ? 1.0f : 0.0f) -
                           ((p.held & a.negativeButtons) != 0 ? 1.0f : 0.0f);
        const float raw = a.stick >= 0 ? p.axes[static_cast<std::size_t>(a.stick)] : 0.0f;
        // Values past the dead zone are passed on without rescaling: with a dead zone of 0.2, a
        // raw 0.1 gives 0 and a raw 0.25 gives 0.25.
        const float stick = std::fabs(raw) < a.deadZone ? 0.0f : raw;
        best = strongest(best, strongest(dpad, stick));
    }
    return best;
}

float Input::scriptedPadValue() const {
    for (const Axis& a : axes_) {
        if (a.scripted) {
            return padValue(a);
        }
    }
    return 0;
}

// ---- scripts and recording ----

void Input::playScript(InputScript script) {
    script_ = std::move(script);
    scriptNext_ = 0;
    // The start time is taken at the first playDue and not here, so the script's time 0 falls on
    // the next frame.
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
    // Stops at the first event that is not yet due, so events must be sorted by time. After a long
    // frame several may be due at once, and all of them are applied in order in this frame.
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
    // Closes a recording still running, since opening a stream that is already open fails.
    stopRecording();
    recording_.open(file, std::ios::binary | std::ios::trunc);
    if (!recording_) {
        error = file.string() + ": cannot write the input recording";
        return false;
    }
    recordingFile_ = file;
    recording_ << "# input recording: seconds from the first frame, then the event\n";
    recordClockSet_ = false;
    // Starting from 0 means that an axis already pushed when recording begins is written in the
    // first frame.
    recordedAxis_ = 0;
    pendingRecord_.clear();
    return true;
}

void Input::stopRecording() {
    if (recording_.is_open()) {
        recording_.close();
        // Closing writes out what is still buffered, so an error while writing can show up only
        // here.
        if (!recording_) {
            Log::line("input: the recording " + recordingFile_.string() + " may be incomplete");
        }
    }
}

// Only queues the event; writeRecording gives it the time of the frame that picks it up, not of
// the moment it arrived.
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
    const float axisNow = strongest(scriptedPadValue(), scriptAxis_);
    // Compared with the last value written, not with the last frame, so a slow drift is still
    // recorded once it adds up to more than 0.0005.
    if (std::fabs(axisNow - recordedAxis_) > 0.0005f) {
        recordedAxis_ = axisNow;
        record({.kind = ScriptEvent::Kind::Axis, .axis = axisNow});
    }
    // Taken from frameEvents_, where moves are already merged. Pointer lines therefore follow the
    // key, button and axis lines of the same frame.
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
    // Flushed in each frame that has events, so that little is lost if the game ends abruptly.
    recording_.flush();
}

// ---- frame ----

void Input::beginFrame() {
    const double now = world_.time().unscaledTime();
    playDue(now);

    frameHeld_ = held_;
    // Swapping and then clearing hands the old vector back for reuse, so its memory need not be
    // allocated again in each frame.
    frameDown_.swap(pendingDown_);
    pendingDown_.clear();
    frameUp_.swap(pendingUp_);
    pendingUp_.clear();
    // Appended rather than replaced: a press from a frame that ran no physics step must still be
    // there when a step does run.
    stepDown_.insert(stepDown_.end(), frameDown_.begin(), frameDown_.end());
    stepUp_.insert(stepUp_.end(), frameUp_.begin(), frameUp_.end());

    frameButtons_ = buttons_;
    frameButtonDown_ = pendingButtonDown_;
    frameButtonUp_ = pendingButtonUp_;
    pendingButtonDown_ = pendingButtonUp_ = 0;
    framePadPress_ = pendingPadPress_;
    pendingPadPress_ = false;

    auto anyHeld = [this](const std::vector<int>& keys) {
        return std::any_of(keys.begin(), keys.end(), [this](int k) { return contains(held_, k); });
    };
    for (std::size_t i = 0; i < axes_.size(); ++i) {
        const Axis& a = axes_[i];
        // Keys give exactly -1, 0 or 1, and both directions together give 0. The live held_ is
        // used, so a key tapped and let go between two frames does not move the axis.
        const float keys =
            (anyHeld(a.positiveKeys) ? 1.0f : 0.0f) - (anyHeld(a.negativeKeys) ? 1.0f : 0.0f);
        float value = strongest(keys, padValue(a));
        if (a.scripted) {
            value = strongest(value, scriptAxis_);
        }
        frameAxes_[i] = std::clamp(value, -1.0f, 1.0f);
    }

    frameEvents_.swap(pendingEvents_);
    pendingEvents_.clear();
    pressesDispatched_ = false;
    frameDevice_ = device_;

    if (recording_.is_open()) {
        writeRecording(now);
    }
}

void Input::animate(float) {
    // The fallback for frames in which nothing else dispatched the presses; after an earlier call
    // in the frame it does nothing.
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
