/*
 * Reads timed input scripts and writes single events back as text. The script is cut into lines,
 * comments are dropped, and the words of each line go to parseLine, which fills one ScriptEvent or
 * returns what is wrong. The first malformed line ends the parse, while an unknown key name drops
 * only its own event. The events left are sorted by time and moved to the caller at the very end,
 * so a failed parse does not touch the caller's script. loadInputScript puts file reading in front
 * of this.
 */
#include "engine/input/InputScript.h"

#include "engine/core/DataFolder.h"
#include "engine/core/Log.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <initializer_list>

namespace bb {

namespace {

// Indexed by NamedButton in both directions, so the order must match the enum.
constexpr const char* buttonNames[namedButtonCount] = {"AButton", "BButton", "XButton", "YButton"};
// The highest id accepted, not a count: ids 0 to 9 make ten fingers.
constexpr int maxTouchId = 9;

// Succeeds only when the whole token is one finite number, so "1.5s" and an empty token fail. out
// may be written even on failure.
bool parseNumber(std::string_view token, double& out) {
    // from_chars does not accept a leading plus, so it is removed to let "+0.5" through.
    if (!token.empty() && token.front() == '+') {
        token.remove_prefix(1);
    }
#ifdef __cpp_lib_to_chars
    // Both conversions also read "inf" and "nan" as numbers; isfinite keeps those out, since NaN
    // would slip past range checks written as v < -1 || v > 1.
    const auto [end, ec] = std::from_chars(token.data(), token.data() + token.size(), out);
    return ec == std::errc() && end == token.data() + token.size() && std::isfinite(out);
#else
    // A standard library without floating-point from_chars (the web one).
    const std::string text(token);
    char* end = nullptr;
    out = std::strtod(text.c_str(), &end);
    return !text.empty() && end == text.c_str() + text.size() && std::isfinite(out);
#endif
}

// The views point into the line's own text, so they are valid only as long as that text. '\r'
// counts as a blank, which lets scripts with Windows line endings parse the same.
std::vector<std::string_view> split(std::string_view line) {
    std::vector<std::string_view> tokens;
    std::size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && (line[i] == ' ' || line[i] == '\t' || line[i] == '\r')) {
            ++i;
        }
        const std::size_t start = i;
        while (i < line.size() && line[i] != ' ' && line[i] != '\t' && line[i] != '\r') {
            ++i;
        }
        if (i > start) {
            tokens.push_back(line.substr(start, i - start));
        }
    }
    return tokens;
}

// Joins pieces; also keeps GCC 12 from a false -Wrestrict alarm on chains of operator+.
std::string cat(std::initializer_list<std::string_view> parts) {
    std::string out;
    for (std::string_view p : parts) {
        out.append(p);
    }
    return out;
}

// %g keeps six significant digits and drops trailing zeros, so 2000.0 is shown as 2000.
std::string formatNumber(double v) {
    char buffer[32];
    std::snprintf(buffer, sizeof buffer, "%g", v);
    return buffer;
}

// Parses one non-empty line; returns an error text (without file and line) or "".
std::string parseLine(const std::vector<std::string_view>& t, const std::string& where,
                      ScriptEvent& e, bool& skip) {
    // t[0] needs at least one token; parseInputScript passes over lines without any.
    if (!parseNumber(t[0], e.time) || e.time < 0) {
        return cat({"'", t[0], "' is not a time in seconds (a number, 0 or more)"});
    }
    if (t.size() < 2) {
        return "an event kind must follow the time (key, button, axis, touch or mouse)";
    }
    const std::string_view kind = t[1];
    // Key and button events pass allowMove as false, so "move" is an error for them and valid only
    // for touch and mouse.
    auto phase = [](std::string_view word, bool allowMove, PointerPhase& out) {
        if (word == "down") {
            out = PointerPhase::Down;
        } else if (word == "up") {
            out = PointerPhase::Up;
        } else if (allowMove && word == "move") {
            out = PointerPhase::Move;
        } else {
            return false;
        }
        return true;
    };
    auto position = [&](std::string_view xs, std::string_view ys, Vec2& out) -> std::string {
        double x = 0, y = 0;
        if (!parseNumber(xs, x) || !parseNumber(ys, y)) {
            return cat({"position '", xs, " ", ys, "' is not two numbers"});
        }
        // The edges belong to the screen: 1920 and 1080 are accepted, 1920.5 is not. Scripted
        // pointers therefore cannot lie in the letterbox bars.
        if (x < 0 || x > 1920 || y < 0 || y > 1080) {
            return cat({"position (", formatNumber(x), ", ", formatNumber(y),
                        ") is outside the 1920 x 1080 screen"});
        }
        out = {static_cast<float>(x), static_cast<float>(y)};
        return "";
    };

    if (kind == "key") {
        PointerPhase p{};
        if (t.size() < 4 || !phase(t.back(), false, p)) {
            return "expected '<time> key <name> down|up'";
        }
        std::string name;
        // Key names may contain blanks, so everything between the kind and the last word is the
        // name. In "2 key left shift down" the words at 2 and 3 are joined to "left shift", and
        // any run of blanks between them becomes one.
        for (std::size_t i = 2; i + 1 < t.size(); ++i) {
            if (i > 2) {
                name += ' ';
            }
            name.append(t[i]);
        }
        e.kind = ScriptEvent::Kind::Key;
        e.down = p == PointerPhase::Down;
        e.key = keyName(name);
        if (e.key.empty()) {
            Log::line(cat({where, ": unknown key name '", name, "'; this event is skipped"}));
            // An empty return means no error, so this flag is what tells parseInputScript to leave
            // the event out and carry on.
            skip = true;
        }
        return "";
    }
    if (kind == "button") {
        PointerPhase p{};
        if (t.size() != 4 || !phase(t[3], false, p)) {
            return "expected '<time> button AButton|BButton|XButton|YButton down|up'";
        }
        const auto button = namedButtonFromName(t[2]);
        if (!button) {
            return cat(
                {"unknown button '", t[2], "' (expected AButton, BButton, XButton or YButton)"});
        }
        e.kind = ScriptEvent::Kind::Button;
        e.button = *button;
        e.down = p == PointerPhase::Down;
        return "";
    }
    if (kind == "axis") {
        double v = 0;
        if (t.size() != 4) {
            return "expected '<time> axis Horizontal <value from -1 to 1>'";
        }
        if (t[2] != "Horizontal") {
            return cat({"unknown axis '", t[2], "' (expected Horizontal)"});
        }
        if (!parseNumber(t[3], v) || v < -1 || v > 1) {
            return cat({"axis value '", t[3], "' is not a number from -1 to 1"});
        }
        e.kind = ScriptEvent::Kind::Axis;
        e.axis = static_cast<float>(v);
        return "";
    }
    if (kind == "touch") {
        if (t.size() != 6 || !phase(t[3], true, e.pointer.phase)) {
            return "expected '<time> touch <id> down|up|move <x> <y>'";
        }
        int id = -1;
        // The id has to use up the whole token, so "1x" and "1.5" fail, and a number too large for
        // int is reported through ec.
        const auto [end, ec] = std::from_chars(t[2].data(), t[2].data() + t[2].size(), id);
        if (ec != std::errc() || end != t[2].data() + t[2].size() || id < 0 || id > maxTouchId) {
            return cat({"touch id '", t[2], "' is not a whole number from 0 to ",
                        std::to_string(maxTouchId)});
        }
        e.kind = ScriptEvent::Kind::Pointer;
        e.pointer.id = id;
        // The text from position is passed on as the result, so a bad coordinate fails the line
        // like any other mistake.
        return position(t[4], t[5], e.pointer.position);
    }
    if (kind == "mouse") {
        if (t.size() != 5 || !phase(t[2], true, e.pointer.phase)) {
            return "expected '<time> mouse down|up|move <x> <y>'";
        }
        e.kind = ScriptEvent::Kind::Pointer;
        e.pointer.id = PointerEvent::mouseId;
        return position(t[3], t[4], e.pointer.position);
    }
    return cat({"unknown event '", kind, "' (expected key, button, axis, touch or mouse)"});
}

} // namespace

std::optional<NamedButton> namedButtonFromName(std::string_view name) {
    for (int i = 0; i < namedButtonCount; ++i) {
        if (name == buttonNames[i]) {
            return static_cast<NamedButton>(i);
        }
    }
    return std::nullopt;
}

const char* namedButtonName(NamedButton button) {
    return buttonNames[static_cast<int>(button)];
}

const char* pointerPhaseName(PointerPhase phase) {
    switch (phase) {
    case PointerPhase::Down:
        return "down";
    case PointerPhase::Up:
        return "up";
    case PointerPhase::Move:
        return "move";
    }
    return "?";
}

bool parseInputScript(std::string_view text, const std::string& file, InputScript& out,
                      std::string& error) {
    InputScript script;
    script.file = file;
    int lineNumber = 0;
    std::size_t pos = 0;
    // The test is <= because a last line without '\n' sets pos to size + 1 and so ends the loop.
    // Text ending in '\n' gives one more, empty line, which is skipped.
    while (pos <= text.size()) {
        std::size_t end = text.find('\n', pos);
        if (end == std::string_view::npos) {
            end = text.size();
        }
        const std::string_view raw = text.substr(pos, end - pos);
        std::string_view line = raw;
        pos = end + 1;
        ++lineNumber;
        // Only line is cut at the '#'; raw keeps the comment, so an error can quote the line in
        // full.
        if (const auto hash = line.find('#'); hash != std::string_view::npos) {
            line = line.substr(0, hash);
        }
        const auto tokens = split(line);
        if (tokens.empty()) {
            continue;
        }
        const std::string where = file + ":" + std::to_string(lineNumber);
        // A fresh event for each line keeps fields of an earlier one from carrying over. Its
        // number counts blank and comment lines too, so it matches what an editor shows.
        ScriptEvent event;
        event.line = lineNumber;
        bool skip = false;
        const std::string problem = parseLine(tokens, where, event, skip);
        if (!problem.empty()) {
            // Quote the line itself: the reader sees at once what was written.
            std::string_view shown = raw;
            while (!shown.empty() && (shown.back() == '\r' || shown.back() == ' ')) {
                shown.remove_suffix(1);
            }
            error = cat({where, ": ", problem, ": ", shown});
            return false;
        }
        if (!skip) {
            script.events.push_back(event);
        }
    }
    // The sort must be stable: a "down" and an "up" at the same time have to stay in file order,
    // or a press could turn into a release before it.
    std::stable_sort(script.events.begin(), script.events.end(),
                     [](const ScriptEvent& a, const ScriptEvent& b) { return a.time < b.time; });
    out = std::move(script);
    return true;
}

bool loadInputScript(const std::filesystem::path& file, InputScript& out, std::string& error) {
    // A script comes from the command line or the tests, not data/: read it from its own folder.
    const std::filesystem::path folder = file.has_parent_path() ? file.parent_path() : ".";
    std::string text;
    try {
        text = DataFolder(folder, folder.string() + "/").read(file.filename().string());
    } catch (const DataError& e) {
        // Only the size problem keeps its own wording; other read failures get one general
        // message. The error names the full path, not just the file name given to read.
        const bool tooLarge = e.kind() == DataError::Kind::TooLarge;
        error = DataError(file.string(), "", "",
                          tooLarge ? e.problem() : "cannot read the input script")
                    .what();
        return false;
    }
    return parseInputScript(text, file.string(), out, error);
}

// Gives the same words parseLine accepts after the time. Numbers are rounded to six significant
// digits, so 0.1f comes out as "0.1" and not as its longer exact value.
std::string scriptLine(const ScriptEvent& e) {
    auto number = [](float v) {
        char buffer[32];
        std::snprintf(buffer, sizeof buffer, "%g", static_cast<double>(v));
        return std::string(buffer);
    };
    switch (e.kind) {
    case ScriptEvent::Kind::Key:
        return "key " + e.key + (e.down ? " down" : " up");
    case ScriptEvent::Kind::Button:
        return std::string("button ") + namedButtonName(e.button) + (e.down ? " down" : " up");
    case ScriptEvent::Kind::Axis:
        return "axis Horizontal " + number(e.axis);
    case ScriptEvent::Kind::Pointer: {
        const std::string who =
            e.pointer.isMouse() ? std::string("mouse") : "touch " + std::to_string(e.pointer.id);
        return who + " " + pointerPhaseName(e.pointer.phase) + " " + number(e.pointer.position.x) +
               " " + number(e.pointer.position.y);
    }
    }
    // Reached only if kind holds a value outside the enum, as each case above returns.
    return "";
}

} // namespace bb
