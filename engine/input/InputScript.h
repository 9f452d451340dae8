#pragma once

#include "engine/core/Math.h"
#include "engine/input/KeyNames.h"

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace bb {

/// The four face buttons of a gamepad, by position: south, east, west, north.
enum class NamedButton { AButton, BButton, XButton, YButton };
inline constexpr int namedButtonCount = 4;
std::optional<NamedButton> namedButtonFromName(std::string_view name);
const char* namedButtonName(NamedButton button);

enum class PointerPhase { Down, Up, Move };
const char* pointerPhaseName(PointerPhase phase);

/// One pointer report of a frame: the mouse or one touch finger.
struct PointerEvent {
    static constexpr int mouseId = -1;
    /// Touch finger number (0, 1, ... in order of touching), or mouseId.
    int id = mouseId;
    PointerPhase phase = PointerPhase::Move;
    /// In pixels of the 1920 x 1080 reference screen, origin top left, y down. Points in the
    /// letterbox bars lie outside 0..1920 x 0..1080.
    Vec2 position;
    /// Set by the user interface when it handled the event; presses no one took go on to
    /// the world (Input::setUntakenPressHandler).
    bool taken = false;
    bool isMouse() const { return id == mouseId; }
};

/// One timed line of an input script.
struct ScriptEvent {
    enum class Kind { Key, Button, Axis, Pointer };
    /// Seconds of unscaled time from the first frame the script plays in.
    double time = 0;
    Kind kind = Kind::Key;
    /// As keyName gives it.
    std::string key;
    NamedButton button = NamedButton::AButton;
    /// Key and button: pressed (true) or released.
    bool down = false;
    float axis = 0;
    PointerEvent pointer;
    int line = 0;
};

/// A parsed input script: events in the order they apply (by time; file order within a time).
struct InputScript {
    std::string file;
    std::vector<ScriptEvent> events;
};

/// Parses the script text. Forms, one a line (# starts a comment):
///   T key NAME down|up        T button AButton|BButton|XButton|YButton down|up
///   T axis Horizontal V       T touch ID down|up|move X Y       T mouse down|up|move X Y
/// A malformed line fails the whole script with one error "FILE:LINE: ..."; a key name no
/// keyboard has is skipped with a log line naming file and line.
bool parseInputScript(std::string_view text, const std::string& file, InputScript& out,
                      std::string& error);
bool loadInputScript(const std::filesystem::path& file, InputScript& out, std::string& error);

/// The script line of an event, without its time ("key d down", "touch 0 move 200 900").
std::string scriptLine(const ScriptEvent& event);

} // namespace bb
