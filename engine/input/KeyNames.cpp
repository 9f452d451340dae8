/*
 * Brings key names into one spelling, so that names from scripts and binding files can be compared
 * as plain strings. keyName lower-cases its input and then takes one of two ways: a single UTF-8
 * character is kept or swapped for its key's long name, and anything longer must appear in the
 * table of long names. An empty string is the answer for a name that fits neither. Names it has
 * returned come back unchanged when passed in again.
 */
#include "engine/input/KeyNames.h"

#include <algorithm>

namespace bb {

namespace {

// The names of the keys that type no character, as the platform reports them (lower case).
constexpr std::string_view longNames[] = {
    "return",
    "escape",
    "backspace",
    "tab",
    "space",
    "capslock",
    "f1",
    "f2",
    "f3",
    "f4",
    "f5",
    "f6",
    "f7",
    "f8",
    "f9",
    "f10",
    "f11",
    "f12",
    "printscreen",
    "scrolllock",
    "pause",
    "insert",
    "home",
    "pageup",
    "delete",
    "end",
    "pagedown",
    "right",
    "left",
    "down",
    "up",
    "numlock",
    "keypad /",
    "keypad *",
    "keypad -",
    "keypad +",
    "keypad enter",
    "keypad 1",
    "keypad 2",
    "keypad 3",
    "keypad 4",
    "keypad 5",
    "keypad 6",
    "keypad 7",
    "keypad 8",
    "keypad 9",
    "keypad 0",
    "keypad .",
    "application",
    "power",
    "keypad =",
    "f13",
    "f14",
    "f15",
    "f16",
    "f17",
    "f18",
    "f19",
    "f20",
    "f21",
    "f22",
    "f23",
    "f24",
    "execute",
    "help",
    "menu",
    "select",
    "stop",
    "again",
    "undo",
    "cut",
    "copy",
    "paste",
    "find",
    "mute",
    "volumeup",
    "volumedown",
    "keypad ,",
    "keypad = (as400)",
    "alterase",
    "sysreq",
    "cancel",
    "clear",
    "prior",
    "separator",
    "out",
    "oper",
    "clear / again",
    "crsel",
    "exsel",
    "keypad 00",
    "keypad 000",
    "thousandsseparator",
    "decimalseparator",
    "currencyunit",
    "currencysubunit",
    "keypad (",
    "keypad )",
    "keypad {",
    "keypad }",
    "keypad tab",
    "keypad backspace",
    "keypad a",
    "keypad b",
    "keypad c",
    "keypad d",
    "keypad e",
    "keypad f",
    "keypad xor",
    "keypad ^",
    "keypad %",
    "keypad <",
    "keypad >",
    "keypad &",
    "keypad &&",
    "keypad |",
    "keypad ||",
    "keypad :",
    "keypad #",
    "keypad space",
    "keypad @",
    "keypad !",
    "keypad memstore",
    "keypad memrecall",
    "keypad memclear",
    "keypad memadd",
    "keypad memsubtract",
    "keypad memmultiply",
    "keypad memdivide",
    "keypad +/-",
    "keypad clear",
    "keypad clearentry",
    "keypad binary",
    "keypad octal",
    "keypad decimal",
    "keypad hexadecimal",
    "left ctrl",
    "left shift",
    "left alt",
    "left gui",
    "right ctrl",
    "right shift",
    "right alt",
    "right gui",
    "modeswitch",
    "audionext",
    "audioprev",
    "audiostop",
    "audioplay",
    "audiomute",
    "mediaselect",
    "www",
    "mail",
    "calculator",
    "computer",
    "ac search",
    "ac home",
    "ac back",
    "ac forward",
    "ac stop",
    "ac refresh",
    "ac bookmarks",
    "brightnessdown",
    "brightnessup",
    "displayswitch",
    "kbdillumtoggle",
    "kbdillumdown",
    "kbdillumup",
    "eject",
    "sleep",
    "app1",
    "app2",
    "audiorewind",
    "audiofastforward",
    "softleft",
    "softright",
    "call",
    "endcall",
};

// Changes only A to Z. Bytes from 0x80 up stay as they are, so multi-byte characters are not
// damaged and the result does not depend on the locale; "É" therefore stays upper case.
std::string lower(std::string_view text) {
    std::string out(text);
    std::transform(out.begin(), out.end(), out.begin(), [](unsigned char c) {
        return static_cast<char>(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
    });
    return out;
}

// The length of the UTF-8 sequence that starts with `lead`, or 0 when it cannot start one.
std::size_t sequenceLength(unsigned char lead) {
    // Bytes 0x80 to 0xBF only continue a sequence, 0xC0 and 0xC1 could only start overlong forms,
    // and 0xF5 and up would lie beyond the last Unicode code point. These fall through to 0.
    if (lead < 0x80) {
        return 1;
    }
    if (lead >= 0xC2 && lead < 0xE0) {
        return 2;
    }
    if (lead >= 0xE0 && lead < 0xF0) {
        return 3;
    }
    if (lead >= 0xF0 && lead < 0xF5) {
        return 4;
    }
    return 0;
}

// Needs a non-empty text, as it reads the first byte unchecked. "é" is C3 A9: the lead byte asks
// for 2 bytes, there are 2, and A9 has the continuation bits 10, so it passes. "f2" asks for 1
// byte but has 2, so it is looked up as a long name instead.
bool oneCharacter(std::string_view text) {
    const std::size_t n = sequenceLength(static_cast<unsigned char>(text[0]));
    if (n == 0 || n != text.size()) {
        return false;
    }
    return std::all_of(text.begin() + 1, text.end(),
                       [](char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; });
}

} // namespace

std::string keyName(std::string_view name) {
    if (name.empty()) {
        return "";
    }
    std::string l = lower(name);
    if (oneCharacter(l)) {
        // The first byte is enough for the switch, since its cases are all ASCII and the lead byte
        // of a longer sequence is at least 0xC2.
        const auto c = static_cast<unsigned char>(l[0]);
        // The characters of keys that have a long name of their own.
        switch (c) {
        case ' ':
            return "space";
        case '\t':
            return "tab";
        case '\r':
            return "return";
        case '\b':
            return "backspace";
        case 0x1b:
            return "escape";
        case 0x7f:
            return "delete";
        default:
            break;
        }
        // Control characters without a case above, such as '\n', name no key and give the empty
        // result. Printable ones are their own name, so "A" returns "a".
        return c < 0x20 ? "" : l;
    }
    const auto* end = std::end(longNames);
    // The table is in lower case and so is l, which makes "Left Shift" match "left shift". The
    // match is exact otherwise: two blanks between the words would fail.
    return std::find(std::begin(longNames), end, std::string_view(l)) != end ? l : "";
}

// The span refers to the constant table itself, which lives as long as the program, so callers may
// keep it. Keys named by a single character are not in it.
std::span<const std::string_view> longKeyNames() {
    return longNames;
}

} // namespace bb
