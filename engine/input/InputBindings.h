#pragma once

#include "engine/input/InputScript.h"

#include <array>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bb {

/// Gamepad buttons by position on the pad, whatever their printed labels.
enum class PadButton {
    South,
    East,
    West,
    North,
    Back,
    Guide,
    Start,
    LeftStick,
    RightStick,
    LeftShoulder,
    RightShoulder,
    DpadUp,
    DpadDown,
    DpadLeft,
    DpadRight,
    Misc,
    Paddle1,
    Paddle2,
    Paddle3,
    Paddle4,
    Touchpad,
};
inline constexpr int padButtonCount = 21;
/// "south", "east", "dpad left", "left shoulder", "paddle 1"...
std::optional<PadButton> padButtonFromName(std::string_view name);
const char* padButtonName(PadButton button);

/// Gamepad axes: sticks from -1 (left, up) to 1, triggers from 0 to 1.
enum class PadAxis { LeftX, LeftY, RightX, RightY, LeftTrigger, RightTrigger };
inline constexpr int padAxisCount = 6;
/// "left x", "left y", "right x", "right y", "left trigger", "right trigger".
std::optional<PadAxis> padAxisFromName(std::string_view name);
const char* padAxisName(PadAxis axis);

/// One named axis: -1 / +1 from keys and pad buttons, and a stick read past its dead zone;
/// the strongest source wins.
struct AxisBinding {
    std::string name;
    std::vector<std::string> negativeKeys, positiveKeys;
    std::vector<PadButton> negativeButtons, positiveButtons;
    std::optional<PadAxis> stick;
    float deadZone = 0.2f;
};

/// Keys that do one job under one name ("Screenshot": f2), so that the job can be rebound.
struct KeyBinding {
    std::string name;
    std::vector<std::string> keys;
};

/// What the named axes, the four named buttons and the named keys read from.
struct InputBindings {
    std::vector<AxisBinding> axes;
    /// The pad buttons of AButton, BButton, XButton and YButton, by NamedButton.
    std::array<std::vector<PadButton>, namedButtonCount> buttons;
    std::vector<KeyBinding> keys;

    /// The table the game plays with when data/input.json cannot be used: "Horizontal" from
    /// a/d, the arrow keys, the left stick and the d-pad; the face buttons south, east, west,
    /// north as AButton, BButton, XButton, YButton; "Screenshot" on f2 and "Reset" on r.
    static InputBindings builtIn();
    const AxisBinding* axis(std::string_view name) const;
    const KeyBinding* key(std::string_view name) const;
};

/// Reads the JSON form:
///   {"axes": {"Horizontal": {"negative_keys": ["a"], "positive_keys": ["d"],
///             "negative_buttons": ["dpad left"], "positive_buttons": ["dpad right"],
///             "stick": "left x", "dead_zone": 0.2}},
///    "buttons": {"AButton": ["south"], ...},
///    "keys": {"Screenshot": ["f2"], ...}}
/// Every field is optional. A mistake fails the whole file with "FILE: field 'F': ...".
bool parseInputBindings(std::string_view text, const std::string& file, InputBindings& out,
                        std::string& error);
bool loadInputBindings(const std::filesystem::path& file, const std::string& shownName,
                       InputBindings& out, std::string& error);

} // namespace bb
