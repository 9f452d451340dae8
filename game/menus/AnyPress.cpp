/*
 * Decides whether the current input counts as a press of anything: a key, a gamepad button or a
 * pointer going down will do.
 */
#include "game/menus/AnyPress.h"

#include "engine/input/Input.h"

#include <algorithm>
#include <string_view>

namespace bb {

namespace {

bool goesOn(std::string_view key) {
    // "f5" and "f12" are function keys, while "f" alone is a letter, which the length test keeps.
    const bool functionKey =
        key.size() >= 2 && key[0] == 'f' &&
        std::all_of(key.begin() + 1, key.end(), [](char c) { return c >= '0' && c <= '9'; });
    // Searched anywhere in the name, so a name such as "left shift" matches too.
    const bool modifier =
        key.find("alt") != std::string_view::npos || key.find("ctrl") != std::string_view::npos ||
        key.find("shift") != std::string_view::npos || key.find("gui") != std::string_view::npos;
    return !functionKey && !modifier;
}

} // namespace

bool anyPress(const Input& input, bool untakenPointersOnly) {
    const auto keys = input.keysDown();
    const auto& pointers = input.pointerEvents();
    return std::any_of(keys.begin(), keys.end(), [](const std::string& k) { return goesOn(k); }) ||
           input.anyGamepadButtonDown() ||
           std::any_of(pointers.begin(), pointers.end(), [&](const PointerEvent& e) {
               // With untakenPointersOnly, a press already marked as taken doesn't count;
               // otherwise it does.
               return e.phase == PointerPhase::Down && !(untakenPointersOnly && e.taken);
           });
}

} // namespace bb
