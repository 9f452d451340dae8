/*
 * Turns a JSON document into an InputBindings table and looks entries up in it by name. Loading
 * reads the whole file and hands the text to parseInputBindings, which checks the nesting depth,
 * parses the JSON and walks it with one reader per level, down to single key and button names. The
 * readers report a mistake by throwing BindingError, and parseInputBindings turns that into an
 * error text and false, leaving the caller's table as it was. The pad name tables serve both
 * directions, name to enum and back, so their order has to follow the enums.
 */
#include "engine/input/InputBindings.h"

#include "engine/core/DataFolder.h"
#include "engine/input/KeyNames.h"

#include <fstream>
#include <nlohmann/json.hpp>
#include <sstream>

namespace bb {

namespace {

using Json = nlohmann::json;

// A name's place here is its enumerator's value: "dpad left" stands at index 13, which is
// PadButton::DpadLeft. A new button needs its name at the matching place and a higher
// padButtonCount, or the names after it shift to the wrong buttons.
constexpr const char* padButtonNames[padButtonCount] = {
    "south",     "east",       "west",        "north",         "back",           "guide",
    "start",     "left stick", "right stick", "left shoulder", "right shoulder", "dpad up",
    "dpad down", "dpad left",  "dpad right",  "misc",          "paddle 1",       "paddle 2",
    "paddle 3",  "paddle 4",   "touchpad"};
constexpr const char* padAxisNames[padAxisCount] = {"left x",  "left y",       "right x",
                                                    "right y", "left trigger", "right trigger"};

// Compares exactly, upper and lower case included, and casts the matching index to Enum, so it
// fits only enums that count up from 0 without gaps.
template <class Enum, std::size_t N>
std::optional<Enum> indexOf(const char* const (&names)[N], std::string_view name) {
    for (std::size_t i = 0; i < N; ++i) {
        if (name == names[i]) {
            return static_cast<Enum>(i);
        }
    }
    return std::nullopt;
}

// The first entry wins when two share a name. The pointer leads into the caller's vector, so it
// goes stale when that vector grows or is replaced.
template <class Binding>
const Binding* byName(const std::vector<Binding>& list, std::string_view name) {
    for (const Binding& b : list) {
        if (b.name == name) {
            return &b;
        }
    }
    return nullptr;
}

// Thrown inside the parser only; carries the field and the problem.
struct BindingError {
    std::string field, problem;
};

std::vector<std::string> readKeys(const Json& list, const std::string& field) {
    if (!list.is_array()) {
        throw BindingError{field, "expected a list of key names, not " + shownValue(list)};
    }
    std::vector<std::string> keys;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string at = field + "[" + std::to_string(i) + "]";
        if (!list[i].is_string()) {
            throw BindingError{at, "expected a key name, not " + shownValue(list[i])};
        }
        // The stored name is the form keyName returns, so "F2" in the file becomes "f2"; an empty
        // result marks a name it does not know.
        const std::string name = keyName(list[i].get<std::string>());
        if (name.empty()) {
            throw BindingError{at, "unknown key name " + shownValue(list[i])};
        }
        keys.push_back(name);
    }
    return keys;
}

std::vector<PadButton> readButtons(const Json& list, const std::string& field) {
    if (!list.is_array()) {
        throw BindingError{field, "expected a list of gamepad buttons, not " + shownValue(list)};
    }
    std::vector<PadButton> buttons;
    for (std::size_t i = 0; i < list.size(); ++i) {
        const std::string at = field + "[" + std::to_string(i) + "]";
        // A value that is not a string becomes nullopt too, so a number and a misspelt name share
        // the error below. Unlike key names, button names are not lower-cased: "South" is refused.
        const auto button =
            list[i].is_string() ? padButtonFromName(list[i].get<std::string>()) : std::nullopt;
        if (!button) {
            throw BindingError{at, "unknown gamepad button " + shownValue(list[i]) +
                                       " (south, east, west, north, dpad left, ...)"};
        }
        buttons.push_back(*button);
    }
    return buttons;
}

// Starts from a default AxisBinding, so a field the file leaves out keeps its default: no keys, no
// buttons, no stick and a dead zone of 0.2.
AxisBinding readAxis(const std::string& name, const Json& fields, const std::string& field) {
    if (!fields.is_object()) {
        throw BindingError{field, "expected an object of bindings, not " + shownValue(fields)};
    }
    AxisBinding axis;
    axis.name = name;
    for (const auto& [key, value] : fields.items()) {
        const std::string at = field + "." + key;
        if (key == "negative_keys") {
            axis.negativeKeys = readKeys(value, at);
        } else if (key == "positive_keys") {
            axis.positiveKeys = readKeys(value, at);
        } else if (key == "negative_buttons") {
            axis.negativeButtons = readButtons(value, at);
        } else if (key == "positive_buttons") {
            axis.positiveButtons = readButtons(value, at);
        } else if (key == "stick") {
            axis.stick =
                value.is_string() ? padAxisFromName(value.get<std::string>()) : std::nullopt;
            if (!axis.stick) {
                throw BindingError{at, "unknown gamepad axis " + shownValue(value) +
                                           " (left x, left y, right x, right y, left trigger, "
                                           "right trigger)"};
            }
        } else if (key == "dead_zone") {
            // The type test has to come first: get<double> on a string would throw the library's
            // own exception instead of a BindingError. 0 is accepted, 1 is refused.
            if (!value.is_number() || value.get<double>() < 0 || value.get<double>() >= 1) {
                throw BindingError{at,
                                   "expected a number from 0 up to 1, not " + shownValue(value)};
            }
            axis.deadZone = value.get<float>();
        } else {
            throw BindingError{at, "unknown field (expected negative_keys, positive_keys, "
                                   "negative_buttons, positive_buttons, stick or dead_zone)"};
        }
    }
    return axis;
}

InputBindings readBindings(const Json& doc) {
    if (!doc.is_object()) {
        throw BindingError{"", "expected an object with \"axes\", \"buttons\" and \"keys\""};
    }
    InputBindings out;
    // The library's default object type keeps its members sorted by name, so entries arrive in
    // that order and not in file order. With several mistakes in a file, the one reported is the
    // first met in this order.
    for (const auto& [key, value] : doc.items()) {
        if (key == "axes") {
            if (!value.is_object()) {
                throw BindingError{key,
                                   "expected an object of named axes, not " + shownValue(value)};
            }
            for (const auto& [name, fields] : value.items()) {
                if (name.empty()) {
                    throw BindingError{key, "an axis has an empty name"};
                }
                // The path grows level by level, so a bad first key is reported as
                // axes.Horizontal.negative_keys[0].
                out.axes.push_back(readAxis(name, fields, key + "." + name));
            }
        } else if (key == "buttons") {
            if (!value.is_object()) {
                throw BindingError{key,
                                   "expected an object of named buttons, not " + shownValue(value)};
            }
            for (const auto& [name, list] : value.items()) {
                const auto button = namedButtonFromName(name);
                if (!button) {
                    throw BindingError{key + "." + name,
                                       "unknown button (expected AButton, BButton, XButton or "
                                       "YButton)"};
                }
                // The index is the NamedButton value. A button the file does not mention keeps an
                // empty list; nothing is filled in from builtIn.
                out.buttons[static_cast<std::size_t>(*button)] =
                    readButtons(list, key + "." + name);
            }
        } else if (key == "keys") {
            if (!value.is_object()) {
                throw BindingError{key,
                                   "expected an object of named keys, not " + shownValue(value)};
            }
            for (const auto& [name, list] : value.items()) {
                if (name.empty()) {
                    throw BindingError{key, "a key binding has an empty name"};
                }
                out.keys.push_back({name, readKeys(list, key + "." + name)});
            }
        } else {
            throw BindingError{key, "unknown field (expected axes, buttons or keys)"};
        }
    }
    return out;
}

} // namespace

std::optional<PadButton> padButtonFromName(std::string_view name) {
    return indexOf<PadButton>(padButtonNames, name);
}

const char* padButtonName(PadButton button) {
    return padButtonNames[static_cast<int>(button)];
}

std::optional<PadAxis> padAxisFromName(std::string_view name) {
    return indexOf<PadAxis>(padAxisNames, name);
}

const char* padAxisName(PadAxis axis) {
    return padAxisNames[static_cast<int>(axis)];
}

// These key names do not pass through readKeys, so they must be written in the form keyName gives:
// "left", not "Left".
InputBindings InputBindings::builtIn() {
    InputBindings b;
    b.axes.push_back({.name = "Horizontal",
                      .negativeKeys = {"a", "left"},
                      .positiveKeys = {"d", "right"},
                      .negativeButtons = {PadButton::DpadLeft},
                      .positiveButtons = {PadButton::DpadRight},
                      .stick = PadAxis::LeftX,
                      .deadZone = 0.2f});
    // Position decides the meaning: entry 0 is AButton on south, entry 3 is YButton on north.
    b.buttons = {std::vector{PadButton::South}, std::vector{PadButton::East},
                 std::vector{PadButton::West}, std::vector{PadButton::North}};
    b.keys = {{"Reset", {"r"}}, {"Screenshot", {"f2"}}};
    return b;
}

// Returns null when the table has no axis of that name, which is possible because a file may leave
// out any axis.
const AxisBinding* InputBindings::axis(std::string_view name) const {
    return byName(axes, name);
}

const KeyBinding* InputBindings::key(std::string_view name) const {
    return byName(keys, name);
}

bool parseInputBindings(std::string_view text, const std::string& file, InputBindings& out,
                        std::string& error) {
    Json doc;
    // Measured on the raw text, so a document nested too deeply is refused before a Json tree is
    // built from it.
    if (jsonDepth(text, maxDataDepth) > maxDataDepth) {
        error =
            file + ": lists and objects nest more than " + std::to_string(maxDataDepth) + " deep";
        return false;
    }
    try {
        doc = Json::parse(text);
    } catch (const Json::parse_error& e) {
        error = file + ": not valid JSON (at byte " + std::to_string(e.byte) + ")";
        return false;
    }
    try {
        // The assignment runs only once readBindings has returned a complete table, so a throw
        // halfway leaves out unchanged.
        out = readBindings(doc);
    } catch (const BindingError& e) {
        // The field is empty when the document itself is not an object; the message is then just
        // the file and the problem.
        error = file + (e.field.empty() ? "" : ": field '" + e.field + "'") + ": " + e.problem;
        return false;
    }
    return true;
}

bool loadInputBindings(const std::filesystem::path& file, const std::string& shownName,
                       InputBindings& out, std::string& error) {
    // Binary mode keeps line endings as stored, so the byte number in a JSON error fits the file
    // even on platforms that translate them in text mode.
    std::ifstream in(file, std::ios::binary);
    if (!in) {
        error = shownName + ": cannot read the input bindings";
        return false;
    }
    std::stringstream buffer;
    buffer << in.rdbuf();
    return parseInputBindings(buffer.str(), shownName, out, error);
}

} // namespace bb
