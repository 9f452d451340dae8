#pragma once

#include "engine/core/EngineModule.h"
#include "engine/input/InputBindings.h"
#include "engine/input/InputScript.h"

#include <array>
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace bb {

class World;

/// The kind of device a player used, as far as the game can tell.
enum class InputDevice { None, Touch, Mouse, Keyboard, Gamepad };
const char* inputDeviceName(InputDevice device);

/// Keyboard, gamepads, mouse and touch, read by game code as `world.module<Input>()`.
/// Keys go by name (KeyNames.h); axes and the named buttons by the table of data/input.json.
///
/// Everything that arrives between two frames (window events, script lines) is gathered at
/// the start of the next frame and then holds still for the whole frame: a key that went
/// down in this frame reads as down in every physics step and every-frame hook of it.
class Input : public EngineModule {
  public:
    /// Stick values nearer to the centre than this read as 0 (the built-in table's).
    static constexpr float stickDeadZone = 0.2f;
    /// In the data folder.
    static constexpr const char* bindingsFile = "input.json";
    static constexpr float referenceWidth = 1920, referenceHeight = 1080;

    /// Reads the bindings from the world's data folder; when that file cannot be used, the
    /// built-in ones, with log lines saying why.
    explicit Input(World& world);
    ~Input() override;
    Input(const Input&) = delete;
    Input& operator=(const Input&) = delete;

    // ---- reading, for game code: the state of the current frame ----

    /// A key looked up by name once, for code that reads the same keys every step.
    struct Key {
        int number = -1; // no such key: never reads pressed
    };
    /// An unknown name logs once.
    Key key(std::string_view name) const { return {resolve(name)}; }

    /// By key name: "a", "d", "space", "escape", "f2", "left". An unknown name reads false
    /// (and logs once).
    bool keyHeld(std::string_view name) const { return keyHeld(key(name)); }
    /// Went down in the current frame.
    bool keyDown(std::string_view name) const { return keyDown(key(name)); }
    /// Went up in the current frame.
    bool keyUp(std::string_view name) const { return keyUp(key(name)); }
    bool keyHeld(Key key) const;
    bool keyDown(Key key) const;
    bool keyUp(Key key) const;

    /// Any key went down in the current frame.
    bool anyKeyDown() const;
    /// The names of the keys that went down in the current frame, in the order pressed.
    std::vector<std::string> keysDown() const;
    /// A key of the named key binding ("Screenshot", "Reset": data/input.json) went down in
    /// the current frame. An unbound name reads false (and logs once, in the first frame some
    /// key goes down).
    bool boundKeyDown(std::string_view name) const;

    /// A bound axis. "Horizontal" by default: a/d and the arrow keys (exactly -1, 0 or +1),
    /// the left stick (0 inside the dead zone) and the d-pad of any gamepad, and a scripted
    /// axis; the strongest wins. An unbound name reads 0 (and logs once).
    float axis(std::string_view name) const;

    /// "AButton", "BButton", "XButton", "YButton": by default the face buttons of any gamepad
    /// (south, east, west, north), or a script. An unknown name reads false (and logs once).
    bool buttonHeld(std::string_view name) const;
    bool buttonDown(std::string_view name) const;
    bool buttonUp(std::string_view name) const;
    bool buttonHeld(NamedButton button) const;
    bool buttonDown(NamedButton button) const;
    bool buttonUp(NamedButton button) const;
    /// Any button of any gamepad (named or not), or a scripted button, went down in the
    /// current frame.
    bool anyGamepadButtonDown() const;

    /// The pointer reports of this frame, in order. The user interface marks what it
    /// handled with `taken = true`.
    std::vector<PointerEvent>& pointerEvents() { return frameEvents_; }
    const std::vector<PointerEvent>& pointerEvents() const { return frameEvents_; }
    /// Whether the mouse button (PointerEvent::mouseId) or a finger is down, and where the
    /// pointer was last seen (reference pixels).
    bool pointerHeld(int id) const;
    Vec2 pointerPosition(int id) const;

    /// The device of the last press up to this frame (None before any): a key down, a gamepad
    /// button down or the stick / d-pad beyond the dead zone, a finger or mouse press; window
    /// events and script lines alike. Releases and moves do not count.
    InputDevice lastDevice() const { return frameDevice_; }

    /// Called once per frame for every press (PointerPhase::Down) that no one took.
    using PressHandler = std::function<void(const PointerEvent&)>;
    void setUntakenPressHandler(PressHandler handler) { pressHandler_ = std::move(handler); }
    /// Hands this frame's untaken presses to the handler. The user interface calls this when
    /// it has taken its share; otherwise it happens after the every-frame hooks. Only the
    /// first call of a frame does anything.
    void dispatchUntakenPresses();

    // ---- feeding: the platform, scripts and tests ----

    /// Size of the window in the units of its mouse events; pointer positions are mapped
    /// from it to the reference screen, letterboxed to 16:9.
    void setViewSize(int width, int height);
    int viewWidth() const { return viewWidth_; }
    int viewHeight() const { return viewHeight_; }
    Vec2 toReference(Vec2 windowPoint) const;
    /// By key name; pressing a held key again (auto-repeat) changes nothing. An unknown name
    /// logs once.
    void pressKey(std::string_view name);
    void releaseKey(std::string_view name);
    /// A named button held by a script (gamepads are read apart).
    void setScriptButton(NamedButton button, bool held);
    /// The scripted part of the "Horizontal" axis, kept until changed.
    void setScriptAxis(float value);
    /// A pointer report in reference pixels.
    void addPointer(PointerEvent event);
    /// Lets go of every key, button, stick and pointer (focus lost: the key-up events will
    /// never come).
    void releaseAll();

    // ---- scripts ----

    /// Plays a script from the next frame on; its times count from that frame, in unscaled
    /// time, so it goes on while the game is paused.
    void playScript(InputScript script);
    bool scriptFinished() const { return scriptNext_ >= script_.events.size(); }
    /// Writes everything the game receives from now on as an input script.
    bool startRecording(const std::filesystem::path& file, std::string& error);
    void stopRecording();

    // ---- gamepads, by the platform's number for each ----

    /// A pad was plugged in. Reports of a pad never announced still count.
    void padConnected(int pad, std::string name);
    /// Lets go of its buttons and sticks. True when it was the pad in use (the last one
    /// pressed): the platform then tells the game (AppEvent::GamepadRemoved).
    bool padRemoved(int pad);
    void padButton(int pad, PadButton button, bool down);
    /// Sticks -1 to 1, triggers 0 to 1.
    void padAxis(int pad, PadAxis axis, float value);
    int gamepadCount() const { return static_cast<int>(pads_.size()); }

    // ---- bindings ----

    /// Replaces the table of axes and buttons; held keys and buttons read by it from the
    /// next frame on.
    void setBindings(InputBindings bindings);
    const InputBindings& bindings() const { return bindings_; }

    void beginFrame() override;
    void animate(float seconds) override;
    void physicsStep(float) override { stepped_ = true; }
    void endFrame() override;

  private:
    struct Pad {
        int id = -1;
        std::string name;
        std::uint32_t held = 0; // bit per PadButton
        std::array<float, padAxisCount> axes{};
    };
    // A binding with its keys as key numbers.
    struct Axis {
        std::vector<int> negativeKeys, positiveKeys;
        std::uint32_t negativeButtons = 0, positiveButtons = 0;
        int stick = -1;
        float deadZone = 0;
        bool scripted = false;
    };
    struct PointerState {
        bool held = false;
        Vec2 position;
    };
    // Key numbers: positions in keyNames_.
    using KeySet = std::vector<int>;
    struct NameHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const {
            return std::hash<std::string_view>{}(s);
        }
    };

    int resolve(std::string_view name) const;
    /// The keys that went down in the current frame, as a physics step or a frame hook sees it.
    const KeySet& downKeys() const;
    void press(int key);
    void release(int key);
    int buttonBit(std::string_view name) const;
    Pad& pad(int id);
    void updateButtons();
    std::uint8_t namedButtons(const Pad& pad) const;
    float padValue(const Axis& axis) const;
    float scriptedPadValue() const;
    void record(const ScriptEvent& event);
    void writeRecording(double frameTime);
    void playDue(double frameTime);

    World& world_;

    KeySet held_, pendingDown_, pendingUp_;
    KeySet frameHeld_, frameDown_, frameUp_;
    // Presses and releases not yet seen by a physics step: a frame may run none, and a press
    // in it must still reach the next frame's steps (but not across a pause).
    KeySet stepDown_, stepUp_;
    bool stepped_ = false;
    std::uint8_t scriptButtons_ = 0, buttons_ = 0, pendingButtonDown_ = 0, pendingButtonUp_ = 0;
    std::uint8_t frameButtons_ = 0, frameButtonDown_ = 0, frameButtonUp_ = 0;
    // A pad button of any kind went down: pending until the next frame, then this frame's.
    bool pendingPadPress_ = false, framePadPress_ = false;
    float scriptAxis_ = 0;
    InputDevice device_ = InputDevice::None, frameDevice_ = InputDevice::None;

    InputBindings bindings_;
    std::vector<Axis> axes_;
    // The key numbers of bindings_.keys, in its order.
    std::vector<KeySet> boundKeys_;
    std::vector<float> frameAxes_;
    std::array<std::uint32_t, namedButtonCount> buttonMasks_{};

    std::vector<Pad> pads_;
    int padInUse_ = -1;

    int viewWidth_ = static_cast<int>(referenceWidth),
        viewHeight_ = static_cast<int>(referenceHeight);
    std::map<int, PointerState> pointers_;
    std::vector<PointerEvent> pendingEvents_, frameEvents_;
    PressHandler pressHandler_;
    bool pressesDispatched_ = false;

    InputScript script_;
    std::size_t scriptNext_ = 0;
    bool scriptClockSet_ = false;
    double scriptStart_ = 0;

    std::ofstream recording_;
    std::filesystem::path recordingFile_;
    std::vector<ScriptEvent> pendingRecord_;
    bool recordClockSet_ = false;
    double recordStart_ = 0;
    float recordedAxis_ = 0;

    // Every spelling asked for, to its key number (-1: no such key); numbers to names.
    mutable std::unordered_map<std::string, int, NameHash, std::equal_to<>> names_;
    mutable std::vector<std::string> keyNames_;
    mutable std::set<std::string, std::less<>> reported_;
};

} // namespace bb
